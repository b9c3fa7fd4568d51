#pragma once

#include "platform/file_picker.h"

// QFileDialog, window-modal and without a nested event loop: the application's timers keep running
// while the dialog is open.
class PLATFORM_EXPORT QtFilePicker final : public FilePicker {
public:
    QCoro::Task<std::optional<QString>> pickImageFile(QWidget* context) override;
};

// Where the picture picker starts: the pictures folder when it exists, else the home folder.
PLATFORM_EXPORT QString imagePickerStartFolder();
