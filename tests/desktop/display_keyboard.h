#pragma once

// Keys from the display only (XTEST), to whichever window holds the X server's keyboard: nothing is
// activated by the test, so what a person's key would reach is what these reach.

#include <QObject>
#include <QString>

class QWidget;

namespace desktop_harness {

// The keyboard is on a control (shown, enabled, one Tab reaches) of what is on top of `window`: its
// topmost dialog, else the window outside any dialog.
bool keyboardOnControlOnTop(QWidget* window);

// The active window and the focused control, for a failure's message.
QString describeFocus();

class DisplayKeyboard : public QObject {
public:
    DisplayKeyboard();

    // Presses and releases `name` (an X key name) and waits until the application has received it. The
    // window Qt counts active must hold the display's keyboard by itself first.
    bool key(const QString& name);
    // Presses Tab until `target` has the keyboard.
    bool tabTo(QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Key presses from the display (a press may close the window that would have had the release).
    int m_presses = 0;
};

} // namespace desktop_harness
