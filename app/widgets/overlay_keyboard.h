#pragma once

#include <QObject>

class OverlayDialog;
class QWidget;

// Keeps the keyboard inside the topmost overlay dialog of a window, for every overlay of the
// application: focus that lands under it is taken back into it, and a key aimed at a widget under it
// (a window without a focus widget, a key sent to a control) is dropped, the focus taken back into the
// overlay; Escape and Tab still act there. Tab and Shift+Tab cycling is the overlay's own
// (`OverlayDialog::focusNextPrevChild`). A focus cleared in a window without an overlay (its widget
// deleted) goes to the window's first control.
class OverlayKeyboard : public QObject {
    Q_OBJECT
public:
    // Installs the application-wide guard once; later calls do nothing.
    static void ensureInstalled();

    // The open overlay drawn on top of `window`'s other overlays, if any.
    static OverlayDialog* topmost(const QWidget* window);
    // True for `overlay` itself and any widget inside it.
    static bool isInside(const QWidget* widget, const QWidget* overlay);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit OverlayKeyboard(QObject* parent);

    void onFocusChanged(QWidget* old, QWidget* now);
    // Pulls the focus of the active window back into its topmost overlay when it is elsewhere, or onto
    // its first control when nothing has it.
    void settleActiveWindow();

    bool m_settling = false;
    bool m_settlePending = false;
};
