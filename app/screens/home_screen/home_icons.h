#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

// The main view's symbols, drawn as vector strokes so they stay sharp at any scale and take any colour.
enum class HomeIcon {
    Speedometer,
    Calendar,
    Pin,
    PinOutlined,
    Minimize,
    Gear,
    Timer,
    CalendarDay,
    CloudDone,
    Clock,
    Play,
    Stop,
    Wifi,
    WifiOff,
    Megaphone,
    PhotoLibrary,
    Clipboard,
    Receipt,
    Badge,
    Report,
};

// Draws `icon` (designed on a 24 × 24 grid) scaled into `rect`.
void paintHomeIcon(QPainter& painter, HomeIcon icon, const QRectF& rect, const QColor& color);

// A fixed-size widget showing one symbol.
class IconView : public QWidget {
public:
    IconView(HomeIcon icon, const QColor& color, int size, QWidget* parent = nullptr);

    void setIcon(HomeIcon icon);
    void setColor(const QColor& color);
    HomeIcon icon() const { return m_icon; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HomeIcon m_icon;
    QColor m_color;
};
