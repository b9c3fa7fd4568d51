#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtGlobal>

// The longest gap between two turns of the event loop while it runs: how long the UI thread was held.
class StallMeter {
public:
    StallMeter() {
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            m_longest = qMax(m_longest, m_sinceTurn.nsecsElapsed());
            m_sinceTurn.restart();
        });
    }
    void start() {
        m_longest = 0;
        m_sinceTurn.start();
        m_ticker.start(0);
    }
    // Up to now, the time since the last turn included.
    double longestMs() const { return double(qMax(m_longest, m_sinceTurn.nsecsElapsed())) / 1e6; }
    double stopMs() {
        m_ticker.stop();
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTurn;
    qint64 m_longest = 0;
};
