#pragma once

#include <QPointer>
#include <QString>

class OverlayDialog;
class QLabel;
class QWidget;

// The inactivity warning: an overlay inside the main window (so a press anywhere in the window still
// reaches the application) with the seconds left in large digits and "Continue Working".
// Closing it is the caller's business: the button only reports the click.
class IdleWarningOverlay {
public:
    static inline const QString continueButton = QStringLiteral("Continue Working");

    IdleWarningOverlay() = default;
    static IdleWarningOverlay open(QWidget* context, int secondsLeft);

    // Shows a new number; does nothing once the overlay is gone.
    void showSecondsLeft(int seconds) const;

    bool isOpen() const;
    void close() const;   // finishes the dialog; it deletes itself
    void destroy() const; // at once, for teardown
    OverlayDialog* dialog() const { return m_dialog; }

private:
    QPointer<OverlayDialog> m_dialog;
    QPointer<QLabel> m_seconds;
};
