#pragma once

#include "screens/home_screen/glassy_widgets.h"

class ClampedLabel;

// The company's announcement: a megaphone, "ANNOUNCEMENT" and the message cut to three lines. Hidden,
// taking no space, while there is no message.
class AnnouncementCard : public GlassyContainer {
public:
    explicit AnnouncementCard(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    ClampedLabel* messageLabel() const { return m_message; }

private:
    ClampedLabel* m_message;
};
