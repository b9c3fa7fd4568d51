#pragma once

#include "platform/clipboard.h"

// The clipboard of the running desktop session, through QClipboard.
class PLATFORM_EXPORT QtClipboard final : public Clipboard {
public:
    void setText(const QString& text) override;
};
