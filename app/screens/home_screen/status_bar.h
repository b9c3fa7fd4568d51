#pragma once

#include <QColor>
#include <QWidget>

class ClampedLabel;
class LineIconView;
class QLabel;

// The strip along the bottom edge: a dot and the session status, the Wi-Fi state and the platform name.
// Tinted with the status colour while a session runs, with the accent otherwise.
class StatusBar : public QWidget {
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // `color` for the dot and the text; `tint` for the strip (drawn at 10 %).
    void setStatus(const QString& text, const QColor& color, const QColor& tint);
    void setOnline(bool online);

    const QString& statusText() const;
    QColor statusColor() const { return m_color; }
    QColor tint() const { return m_tint; }
    LineIconView* wifiIcon() const { return m_wifi; }
    QLabel* platformLabel() const { return m_platform; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Dot;
    Dot* m_dot;
    ClampedLabel* m_text;
    LineIconView* m_wifi;
    QLabel* m_platform;
    QColor m_color = Qt::black;
    QColor m_tint;
};
