#pragma once

#include "platform/platform_export.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

class QWidget;

struct SavePickerError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the save dialog shows.
struct SaveRequest {
    QString title;
    QString suggestedName; // a file name, without folders
    QString directory;     // where the dialog starts, made when missing; empty: the home folder
    QString filter;        // e.g. "PDF (*.pdf)"
};

// The system's "save as" dialog.
class PLATFORM_EXPORT SavePicker {
public:
    virtual ~SavePicker();

    // The chosen path, or nullopt when the user cancels. Nothing waits in a nested event loop.
    // Throws SavePickerError when the dialog cannot be shown (the Qt dialog always can).
    virtual QCoro::Task<std::optional<QString>> pickSavePath(SaveRequest request, QWidget* parent) = 0;
};
