#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QWidget>

class QPainter;

// The program's symbols, drawn as vector strokes on a 24 × 24 grid so they stay sharp at any scale and
// take any colour.
enum class LineIcon {
    // The main view.
    Speedometer,
    Calendar,
    CalendarDay,
    Pin,
    PinOutlined,
    Minimize,
    Gear,
    Timer,
    CloudDone,
    Clock,
    Play,
    Stop,
    Wifi,
    WifiOff,
    Megaphone,
    PhotoLibrary,
    Clipboard, // reports
    Receipt,   // salary
    Badge,
    OpenInFull,
    // The dialogs.
    Close,
    Info,
    Refresh,
    Copy,
    Pdf,
    CheckCircle,
    CrossCircle,
    ReportOff,
    Cup,
    Beach,
    Business,
    Home,
    BrokenImage,
    Camera,
    Person,
    Payments,
    Briefcase,
    Phone,
    Email,
    // The date picker.
    ChevronLeft,
    ChevronRight,
};

// Draws `icon` scaled into `rect`.
void paintLineIcon(QPainter& painter, LineIcon icon, const QRectF& rect, const QColor& color);
// The symbol as an icon for a push button, `size` logical pixels square.
QIcon lineIcon(LineIcon icon, const QColor& color, int size = 18);

// A fixed-size widget showing one symbol, optionally on a round ground tinted with its colour.
class LineIconView : public QWidget {
public:
    LineIconView(LineIcon icon, const QColor& color, int size, QWidget* parent = nullptr);

    void setIcon(LineIcon icon);
    void setColor(const QColor& color);
    void setRoundGround(bool round);
    LineIcon icon() const { return m_icon; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LineIcon m_icon;
    QColor m_color;
    bool m_roundGround = false;
};

// A round symbol button. Its name is its tooltip and its accessible name; keyboard focus shows as a
// ring. Flat: the symbol in the colour on a clear ground that the pointer tints. Filled: a disc in the
// colour with a white symbol.
class LineIconButton : public QAbstractButton {
public:
    LineIconButton(LineIcon icon, const QString& name, const QColor& color, int size = 34,
                   QWidget* parent = nullptr);

    // A disc filled with the colour and a white symbol `symbolSize` pixels square.
    void setFilled(qreal symbolSize);
    bool isFilled() const { return m_symbolSize > 0; }
    LineIcon symbol() const { return m_icon; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LineIcon m_icon;
    QColor m_color;
    int m_size;
    qreal m_symbolSize = 0; // filled only
};
