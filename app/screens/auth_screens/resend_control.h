#pragma once

#include <QTimer>
#include <QWidget>

class BusySpinner;
class QPushButton;

// "Resend OTP": counts down before it may be pressed ("Resend OTP (20)" … "Resend OTP (0)", enabled one
// step after reaching 0), shows a spinner while a resend is out, and is otherwise an enabled button.
// The screen drives its state; this widget only shows it and reports presses.
class ResendControl : public QWidget {
    Q_OBJECT
public:
    enum class State { Countdown, Loading, Enabled };

    explicit ResendControl(QWidget* parent = nullptr);

    void startCountdown(); // from the full period again
    void setLoading();
    void setReady();
    void stop(); // the code step is gone: no more ticks

    State state() const { return m_state; }
    int secondsLeft() const { return m_left; }
    QPushButton* button() const { return m_button; }

Q_SIGNALS:
    void resendRequested();

private:
    void tick();
    void render();

    QPushButton* m_button;
    BusySpinner* m_spinner;
    QTimer m_timer;
    State m_state = State::Enabled;
    int m_left = 0;
    int m_steps = 0;        // seconds shown at the start
    qint64 m_startedMs = 0; // when the countdown started
    qint64 m_stepMs = 1000; // one step of it
};
