/*
 * Builds and paints the bottom status strip: a coloured dot, a status label, a Wi-Fi icon and the
 * upper-cased platform name in one row. setStatus colours dot and text alike and stores the tint,
 * which paintEvent lays at low alpha over a nearly opaque white fill with a faint line on top.
 * setOnline changes the Wi-Fi icon, its accessible name and its colour together.
 */
#include "screens/home_screen/status_bar.h"

#include "constant.h"
#include "core/running_platform.h"
#include "widgets/clamped_label.h"
#include "widgets/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
const QColor online = QColor::fromRgb(0x4CAF50);
const QColor offline = QColor::fromRgb(0xF44336);
} // namespace

// A small filled circle.
class StatusBar::Dot : public QWidget {
public:
    // Fixed at 8 by 8, so the ellipse is always a circle.
    Dot() { setFixedSize(8, 8); }
    void setColor(const QColor& c) {
        // Repaints only when the colour really changes.
        if (c == m_color) return;
        m_color = c;
        update();
    }

protected:
    // No pen, so the ellipse is filled edge to edge without an outline.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color = Qt::black;
};

StatusBar::StatusBar(QWidget* parent)
    : QWidget(parent)
    , m_tint(primaryColor) {
    setObjectName(QStringLiteral("statusBar"));
    setAccessibleName(QStringLiteral("Status bar"));
    setFixedHeight(30);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 1, 14, 0);
    row->setSpacing(8);
    m_dot = new Dot;
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_text = new ClampedLabel(1);
    m_text->setObjectName(QStringLiteral("statusText"));
    QFont bold = m_text->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 0.85);
    m_text->setFont(bold);
    m_text->setColor(Qt::black);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    m_wifi = new LineIconView(LineIcon::Wifi, online, 16);
    m_wifi->setObjectName(QStringLiteral("wifiIcon"));
    m_wifi->setAccessibleName(QStringLiteral("Internet connected"));
    row->addWidget(m_wifi, 0, Qt::AlignVCenter);
    m_platform = new QLabel(runningPlatformName().toUpper());
    m_platform->setObjectName(QStringLiteral("platformLabel"));
    QFont small = m_platform->font();
    small.setBold(true);
    small.setPointSizeF(small.pointSizeF() * 0.72);
    small.setLetterSpacing(QFont::PercentageSpacing, 110);
    m_platform->setFont(small);
    QPalette grey = m_platform->palette();
    grey.setColor(QPalette::WindowText, QColor(0x6B, 0x72, 0x80));
    m_platform->setPalette(grey);
    row->addWidget(m_platform, 0, Qt::AlignVCenter);
}

const QString& StatusBar::statusText() const {
    return m_text->text();
}

// Text and colour go to the label on every call; only a changed tint repaints the strip. m_color
// is kept only to answer statusColor().
void StatusBar::setStatus(const QString& text, const QColor& color, const QColor& tint) {
    m_text->setText(text);
    m_text->setColor(color);
    m_dot->setColor(color);
    m_color = color;
    if (tint != m_tint) {
        m_tint = tint;
        update();
    }
}

void StatusBar::setOnline(bool isOnline) {
    m_wifi->setIcon(isOnline ? LineIcon::Wifi : LineIcon::WifiOff);
    m_wifi->setAccessibleName(isOnline ? QStringLiteral("Internet connected")
                                       : QStringLiteral("No internet"));
    m_wifi->setColor(isOnline ? online : offline);
}

void StatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 255, 235));
    QColor tint = m_tint;
    tint.setAlphaF(0.10f);
    p.fillRect(rect(), tint);
    // A one-pixel dark line along the top edge sets the strip off from what lies above it.
    p.fillRect(QRect(0, 0, width(), 1), QColor(0, 0, 0, 40));
}
