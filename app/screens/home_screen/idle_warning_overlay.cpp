#include "screens/home_screen/idle_warning_overlay.h"

#include "widgets/overlay_dialog.h"

#include <QLabel>

IdleWarningOverlay IdleWarningOverlay::open(QWidget* context, int secondsLeft) {
    IdleWarningOverlay overlay;
    auto* seconds = new QLabel(QString::number(secondsLeft));
    seconds->setObjectName(QStringLiteral("idleWarningSeconds"));
    seconds->setAlignment(Qt::AlignCenter);
    QFont font = seconds->font();
    font.setPointSizeF(font.pointSizeF() * 3.5);
    font.setBold(true);
    seconds->setFont(font);

    OverlayDialog::Options options;
    options.title = QStringLiteral("⚠ Inactivity Warning");
    options.content = seconds;
    options.buttons = {continueButton};
    options.barrierDismissible = false;
    options.objectName = QStringLiteral("idleWarning");
    OverlayDialog* dialog = OverlayDialog::open(context, options);
    if (!dialog) {
        delete seconds;
        return overlay;
    }
    dialog->keepOpenOn(continueButton);
    // A frosted-white panel that hides what lies under it: the digits and the button must read at a
    // glance, also over the red bar. No blur effect, since the number changes every second.
    dialog->card()->setStyleSheet(
        QStringLiteral("#overlayCard { background: rgb(252, 252, 253); border-radius: 16px;"
                       " border: 1px solid rgba(255, 255, 255, 200); }"));
    overlay.m_dialog = dialog;
    overlay.m_seconds = seconds;
    return overlay;
}

void IdleWarningOverlay::showSecondsLeft(int seconds) const {
    if (m_seconds) m_seconds->setText(QString::number(seconds));
}

bool IdleWarningOverlay::isOpen() const {
    return m_dialog && !m_dialog->isHidden();
}

void IdleWarningOverlay::close() const {
    if (m_dialog) m_dialog->finish();
}

void IdleWarningOverlay::destroy() const {
    delete m_dialog.data();
}
