#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

class LineIconButton;
class LineIconView;
class QLabel;

struct MiniWindowValues {
    bool online = true;
    QString status;     // shown in capitals
    QColor statusColor; // green, blue, orange or grey
    QString today;      // today's time
    QString session;    // the session time
};

// The 178 × 78 mini window: Wi-Fi state, status and expand button; today's time and the stop button;
// the session time. A press anywhere outside the buttons followed by a movement drags the window.
// It takes the keyboard itself: Space or Enter expands it, Tab goes on to its buttons.
class MiniWindow : public QWidget {
    Q_OBJECT
public:
    explicit MiniWindow(QWidget* parent = nullptr);

    void showValues(const MiniWindowValues& values);

    LineIconView* wifiIcon() const { return m_wifi; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* todayLabel() const { return m_today; }
    QLabel* sessionLabel() const { return m_session; }
    LineIconButton* expandButton() const { return m_expand; }
    LineIconButton* stopButton() const { return m_stop; }

    QSize sizeHint() const override { return {178, 78}; }

Q_SIGNALS:
    void expandRequested();
    void stopRequested();
    void dragStarted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LineIconView* m_wifi;
    QLabel* m_status;
    QLabel* m_today;
    QLabel* m_session;
    LineIconButton* m_expand;
    LineIconButton* m_stop;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressAt;
};
