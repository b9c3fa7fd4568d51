#include "screens/mini_window/mini_window.h"

#include "widgets/app_style.h"
#include "widgets/line_icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const QColor onlineGreen = QColor::fromRgb(0x4CAF50);
const QColor offlineRed = QColor::fromRgb(0xF44336);
const QColor sessionBlue = QColor::fromRgb(0x1E88E5);

QLabel* label(const char* name, int pixelSize, QFont::Weight weight, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    l->setFont(f);
    // Long texts are cut rather than widening the window.
    l->setMinimumWidth(0);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

void setColor(QLabel* l, const QColor& color) {
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
}
} // namespace

MiniWindow::MiniWindow(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("miniWindow"));
    setAccessibleName(QStringLiteral("Pelmora mini window"));
    setAccessibleDescription(QStringLiteral("Space or Enter expands the window"));
    setFocusPolicy(Qt::TabFocus); // a press starts a drag; the keyboard's focus is given
    setMinimumSize(0, 0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 5, 8, 5);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    m_wifi = new LineIconView(LineIcon::Wifi, onlineGreen, 12, this);
    m_wifi->setObjectName(QStringLiteral("miniWifi"));
    top->addWidget(m_wifi, 0, Qt::AlignVCenter);
    m_status = label("miniStatus", 9, QFont::Black, this);
    top->addWidget(m_status, 1, Qt::AlignVCenter);
    m_expand =
        new LineIconButton(LineIcon::OpenInFull, QStringLiteral("Expand"), QColor(0, 0, 0, 138), 20, this);
    m_expand->setFilled(11);
    m_expand->setObjectName(QStringLiteral("miniExpandButton"));
    top->addWidget(m_expand, 0, Qt::AlignVCenter);
    column->addLayout(top);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(6);
    m_today = label("miniToday", 20, QFont::Black, this);
    m_today->setText(QStringLiteral("00:00"));
    middle->addWidget(m_today, 1, Qt::AlignVCenter);
    m_stop = new LineIconButton(LineIcon::Stop, QStringLiteral("Stop Work"), offlineRed, 24, this);
    m_stop->setFilled(13);
    m_stop->setObjectName(QStringLiteral("miniStopButton"));
    middle->addWidget(m_stop, 0, Qt::AlignVCenter);
    column->addLayout(middle, 1);

    m_session = label("miniSession", 10, QFont::Medium, this);
    setColor(m_session, sessionBlue);
    column->addWidget(m_session);

    connect(m_expand, &QAbstractButton::clicked, this, &MiniWindow::expandRequested);
    connect(m_stop, &QAbstractButton::clicked, this, &MiniWindow::stopRequested);
}

void MiniWindow::showValues(const MiniWindowValues& v) {
    m_wifi->setIcon(v.online ? LineIcon::Wifi : LineIcon::WifiOff);
    m_wifi->setColor(v.online ? onlineGreen : offlineRed);
    m_wifi->setAccessibleName(v.online ? QStringLiteral("Internet connected")
                                       : QStringLiteral("No internet connection"));
    const QString status = v.status.toUpper();
    if (m_status->text() != status) m_status->setText(status);
    setColor(m_status, v.statusColor);
    if (m_today->text() != v.today) m_today->setText(v.today);
    const QString session = QStringLiteral("Session: ") + v.session;
    if (m_session->text() != session) m_session->setText(session);
}

void MiniWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (hasFocus()) app_style::paintFocusRing(p, QRectF(rect()), 0);
}

void MiniWindow::keyPressEvent(QKeyEvent* event) {
    // Only the box's own keys: Enter on a button reaches here too, and is that button's.
    const int key = event->key();
    if (hasFocus() && !(event->modifiers() & ~Qt::KeypadModifier) &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        Q_EMIT expandRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MiniWindow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void MiniWindow::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void MiniWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_dragging = false;
        m_pressAt = event->position().toPoint();
    }
    event->accept();
}

void MiniWindow::mouseMoveEvent(QMouseEvent* event) {
    // The first movement of a press hands the window to the window manager's drag.
    if (m_pressed && !m_dragging && (event->buttons() & Qt::LeftButton) &&
        event->position().toPoint() != m_pressAt) {
        m_dragging = true;
        Q_EMIT dragStarted();
    }
    event->accept();
}

void MiniWindow::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false;
    m_dragging = false;
    event->accept();
}
