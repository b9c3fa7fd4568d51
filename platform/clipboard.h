#pragma once

#include "platform/platform_export.h"

#include <QString>

// The desktop's clipboard, for plain text.
class PLATFORM_EXPORT Clipboard {
public:
    virtual ~Clipboard();

    // Replaces the clipboard's content; returns without waiting for the desktop to take it.
    virtual void setText(const QString& text) = 0;
};
