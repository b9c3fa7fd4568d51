#pragma once

#include "platform/platform_export.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// The desktop's file-open dialog.
class PLATFORM_EXPORT FilePicker {
public:
    virtual ~FilePicker();

    // One existing picture file (BMP, GIF, JPEG or PNG offered), chosen by the user over the window of
    // `context`. None when the user cancels or the window goes away meanwhile.
    virtual QCoro::Task<std::optional<QString>> pickImageFile(QWidget* context) = 0;
};

// The filter the picture picker offers.
PLATFORM_EXPORT QString imageFileFilter();
