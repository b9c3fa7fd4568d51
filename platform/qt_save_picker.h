#pragma once

#include "platform/save_picker.h"

// QFileDialog in save mode (the platform's own dialog where Qt has one), modal to the parent's window.
class PLATFORM_EXPORT QtSavePicker final : public SavePicker {
public:
    QCoro::Task<std::optional<QString>> pickSavePath(SaveRequest request, QWidget* parent) override;
};
