/*
 * Drives a resend button through three states: Countdown, disabled and showing the steps left;
 * Loading, disabled with a spinner; and Enabled, the only state in which a click emits
 * resendRequested. startCountdown, setLoading and setReady set the state and redraw through
 * render. The timer does work only in Countdown, and tick turns the control Enabled once the count
 * has run out.
 */
#include "screens/auth_screens/resend_control.h"

#include "constant.h"
#include "core/clock.h"
#include "core/timings.h"
#include "widgets/app_style.h"
#include "widgets/busy_spinner.h"

#include <QHBoxLayout>
#include <QPushButton>

ResendControl::ResendControl(QWidget* parent)
    : QWidget(parent)
    , m_button(new QPushButton(this))
    , m_spinner(new BusySpinner(primaryColor, 14, this)) {
    setObjectName(QStringLiteral("resendControl"));
    m_button->setObjectName(QStringLiteral("resendOtpButton"));
    m_spinner->setObjectName(QStringLiteral("resendSpinner"));
    m_button->setFlat(true);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setStyleSheet(app_style::textButton(6, QStringLiteral("4px 8px")) +
                            QStringLiteral(" QPushButton { font-size: 14px; }"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addStretch(1);
    row->addWidget(m_button);
    row->addWidget(m_spinner);
    row->addStretch(1);

    m_timer.setInterval(Timings::current().resendTick);
    connect(&m_timer, &QTimer::timeout, this, &ResendControl::tick);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // The state is checked on click as well, not only through the button's enabled flag.
        if (m_state == State::Enabled) Q_EMIT resendRequested();
    });
    render();
}

void ResendControl::startCountdown() {
    const Timings& t = Timings::current();
    m_state = State::Countdown;
    // Example: a 30 s countdown with a 1 s tick gives 30 steps, shown from 30 down to 0.
    m_steps = int(t.resendCountdown / t.resendTick);
    m_left = m_steps;
    m_startedMs = Clock::nowMs();
    // At least 1 ms, so the division in tick never divides by zero.
    m_stepMs = qMax<qint64>(1, t.resendTick.count());
    m_timer.setInterval(t.resendTick);
    m_timer.start();
    render();
}

void ResendControl::setLoading() {
    m_timer.stop();
    m_state = State::Loading;
    render();
}

void ResendControl::setReady() {
    m_timer.stop();
    m_state = State::Enabled;
    render();
}

void ResendControl::stop() {
    // The state and label stay as they are; only the ticking ends.
    m_timer.stop();
}

void ResendControl::tick() {
    if (m_state != State::Countdown) return;
    // The time passed decides the step, not the number of ticks: a late tick (a loaded machine) must
    // not stretch the countdown; a tick a little early or late still counts as its own step. One more
    // step after showing 0 before the button opens.
    const qint64 passed = (qMax<qint64>(0, Clock::nowMs() - m_startedMs) + m_stepMs / 2) / m_stepMs;
    // With 30 steps the label shows 0 at step 30 and the button opens at step 31.
    if (passed > m_steps) {
        setReady();
        return;
    }
    m_left = int(m_steps - passed);
    render();
}

void ResendControl::render() {
    const QString label = QStringLiteral("Resend OTP");
    switch (m_state) {
    case State::Countdown:
        m_button->setText(label + QStringLiteral(" (%1)").arg(m_left));
        break;
    case State::Loading:
    case State::Enabled:
        m_button->setText(label);
        break;
    }
    // Only Enabled leaves the button clickable; only Loading shows the spinner.
    m_button->setEnabled(m_state == State::Enabled);
    m_spinner->setVisible(m_state == State::Loading);
}
