/*
 * Drives the keyboard only through the display. DisplayKeyboard sends keys with xdotool and counts
 * the key presses the X server delivers to the application's windows, without activating any
 * window itself. key first waits until the window Qt calls active really holds the X input focus,
 * then until the press count rises; tabTo repeats key with Tab. keyboardOnControlOnTop and
 * describeFocus look at where Qt's focus is, describeFocus for failure messages.
 */
#include "display_keyboard.h"

#include "desktop_harness.h"
#include "x11_input_focus.h"

#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QTest>

namespace desktop_harness {

bool keyboardOnControlOnTop(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    // False unless the window is active and its focus widget is visible, enabled and takes Tab
    // focus.
    if (QApplication::activeWindow() != window || !focus || !focus->isVisible() || !focus->isEnabled() ||
        !(focus->focusPolicy() & Qt::TabFocus))
        return false;
    const QList<OverlayDialog*> open = OverlayDialog::openDialogs(window);
    // With overlays open only the last in openDialogs order counts, and the focus must be inside
    // it but not the overlay itself.
    if (!open.isEmpty()) return focus != open.last() && focusIsInside(open.last());
    return focusIsInside(window);
}

QString describeFocus() {
    QWidget* focus = QApplication::focusWidget();
    return QStringLiteral("active window %1, focus %2 \"%3\"")
        .arg(QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                          : QStringLiteral("none"),
             focus ? QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char('#') +
                         focus->objectName()
                   : QStringLiteral("none"),
             focus ? focus->accessibleName() : QString());
}

DisplayKeyboard::DisplayKeyboard() {
    // Installed on the whole application, so presses to any window are counted for as long as this
    // object lives.
    qApp->installEventFilter(this);
}

bool DisplayKeyboard::eventFilter(QObject* watched, QEvent* event) {
    // Only spontaneous presses at window level count, so QTest keys and re-deliveries to child
    // widgets add nothing.
    if (event->type() == QEvent::KeyPress && watched->isWindowType() && event->spontaneous()) ++m_presses;
    return false;
}

bool DisplayKeyboard::key(const QString& name) {
    // Qt counts a window active a moment before the X server has moved the keyboard there.
    if (!QTest::qWaitFor([] { return x11InputFocusIn(QApplication::activeWindow()); }, 5000)) {
        qWarning("the display's keyboard is not on the window before %s (%s)", qPrintable(name),
                 qPrintable(describeFocus()));
        return false;
    }
    const int before = m_presses;
    if (!xdotool({QStringLiteral("key"), name})) return false;
    if (!QTest::qWaitFor([&] { return m_presses > before; }, 5000)) {
        qWarning("%s did not reach the application (%s)", qPrintable(name), qPrintable(describeFocus()));
        return false;
    }
    QCoreApplication::processEvents(); // what the key started
    return true;
}

bool DisplayKeyboard::tabTo(QWidget* target) {
    // At most 40 Tab presses; if the target already has focus, no key is sent at all.
    for (int i = 0; i < 40; ++i) {
        if (QApplication::focusWidget() == target) return true;
        if (!key(QStringLiteral("Tab"))) return false;
    }
    qWarning("Tab never reached %s (%s)", qPrintable(target->objectName()), qPrintable(describeFocus()));
    return false;
}

} // namespace desktop_harness
