/*
 * Builds the header row: the logo, two coloured labels for the product name and version, a
 * stretch, then four GlassyIconButton actions in a fixed order. The buttons are only exposed
 * through accessors, for the screen to connect. The bar keeps just the pin's look, which setPinned
 * changes in three ways at once: checked state, accent tint and symbol.
 */
#include "screens/home_screen/header_bar.h"

#include "constant.h"
#include "screens/home_screen/glassy_widgets.h"
#include "settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Makes a plain-text label with the font scaled by `scale`, bold or not, and coloured through the
// WindowText role. The object name is taken from a Latin-1 C string.
QLabel* coloured(const QString& text, const QColor& color, qreal scale, bool bold, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text keeps the label from reading markup in the version string.
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * scale);
    f.setBold(bold);
    label->setFont(f);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}
} // namespace

HeaderBar::HeaderBar(bool pinned, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("homeHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 6);
    row->setSpacing(8);

    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("headerLogo"));
    // The logo is scaled in device pixels and tagged with the ratio so it stays sharp at 20
    // logical px. At ratio 2 it is scaled to 40×40.
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = QPixmap(QStringLiteral(":/assets/images/logo.png"))
                         .scaled(QSize(20, 20) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    logo->setPixmap(pixmap);
    logo->setFixedSize(20, 20);
    logo->setAccessibleName(QStringLiteral("Pelmora logo"));
    row->addWidget(logo, 0, Qt::AlignVCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->addWidget(coloured(QStringLiteral("Pelmora"), primaryColor, 1.15, true, "headerTitle"));
    QColor pale = primaryColor;
    pale.setAlphaF(0.6f);
    // The version line is "v-" followed by the version from Settings, drawn in the accent colour
    // at 60 % opacity and 78 % size.
    titles->addWidget(coloured(QStringLiteral("v-") + Settings::instance().appVersion(), pale, 0.78, false,
                               "headerVersion"));
    row->addLayout(titles);
    row->addStretch(1);

    m_diagnostics = new GlassyIconButton(LineIcon::Speedometer, false, this);
    m_diagnostics->setObjectName(QStringLiteral("diagnosticsButton"));
    m_calendar = new GlassyIconButton(LineIcon::Calendar, false, this);
    m_calendar->setObjectName(QStringLiteral("calendarButton"));
    // The pin's symbol, tint and checked state all start from `pinned`; setPinned later keeps the
    // three in step.
    m_pin = new GlassyIconButton(pinned ? LineIcon::Pin : LineIcon::PinOutlined, pinned, this);
    m_pin->setObjectName(QStringLiteral("pinButton"));
    m_minimize = new GlassyIconButton(LineIcon::Minimize, false, this);
    m_minimize->setObjectName(QStringLiteral("minimizeButton"));
    m_diagnostics->setName(QStringLiteral("System Diagnostics"));
    m_calendar->setName(QStringLiteral("Work Schedule"));
    m_pin->setName(QStringLiteral("Keep on top"));
    m_pin->setCheckable(true); // screen readers tell whether the window is kept on top
    m_pin->setChecked(pinned);
    m_minimize->setName(QStringLiteral("Mini window"));
    // The buttons are added left to right in this order after the stretch, so they sit at the
    // right end of the row.
    for (GlassyIconButton* b : {m_diagnostics, m_calendar, m_pin, m_minimize})
        row->addWidget(b, 0, Qt::AlignVCenter);
}

// setActive and setSymbol repaint only when their value changes, so calling this with an unchanged
// state costs nothing.
void HeaderBar::setPinned(bool pinned) {
    m_pin->setChecked(pinned);
    m_pin->setActive(pinned);
    m_pin->setSymbol(pinned ? LineIcon::Pin : LineIcon::PinOutlined);
}
