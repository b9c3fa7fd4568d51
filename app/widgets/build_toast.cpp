/*
 * Shows timed notices on a window. show() builds an "Undo" button and a card, both children of the
 * top-level window, and places the button over the card's right side. It then hands both to that
 * window's ToastLayer. The toast closes through ToastLayer::remove, either when its Undo button is
 * clicked or when its single-shot timer fires. The other functions look up the same per-window
 * layer.
 */
#include "widgets/build_toast.h"

#include "widgets/app_style.h"
#include "widgets/toast_layer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A function-local static, so tests can change it. Each toast reads it once, in show(), so a
// change does not affect timers already running.
std::chrono::milliseconds& displayDuration() {
    static std::chrono::milliseconds duration{5000};
    return duration;
}

// Used both as the card's layout margin and when placing the button, so the button sits inside the
// right padding.
constexpr int cardPadding = 12;

// The card: the accent at 12 % over the base colour, a 1 px accent border, rounded corners. It lets
// the pointer through; its "Undo" button is a widget of the window kept over the card's right side.
class ToastCard : public QWidget {
public:
    ToastCard(const QColor& accent, QWidget* parent)
        : QWidget(parent)
        , m_accent(accent) {}

    void setAction(QWidget* action) {
        m_action = action;
        placeAction();
    }

protected:
    // The button is a child of the window, not of the card, so it does not follow the card. Every
    // move or resize places it again.
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        placeAction();
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        placeAction();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        // The half-pixel inset puts the 1 px border on pixel centres, which keeps it crisp and
        // inside the widget.
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // Opaque underneath, so the card stays readable over whatever the window shows.
        painter.fillPath(outline, palette().color(QPalette::Base));
        QColor tint = m_accent;
        // The tint scales with the accent's own alpha. For example, an accent at alpha 0.5 gives a
        // tint at 0.06.
        tint.setAlphaF(0.12f * m_accent.alphaF());
        painter.fillPath(outline, tint);
        painter.setPen(QPen(m_accent, 1));
        painter.drawPath(outline);
    }

private:
    void placeAction() {
        // The QPointer reads null once the button is deleted, so placement simply stops.
        if (!m_action) return;
        const QSize size = m_action->sizeHint();
        // The position is in window coordinates: the card's position plus its right edge less the
        // padding and the button's width, centred vertically. For example, a 400×60 card at (100,
        // 20) with a 50×24 button puts the button at (438, 38).
        m_action->setGeometry(QRect(
            pos() + QPoint(width() - cardPadding - size.width(), (height() - size.height()) / 2), size));
    }

    QColor m_accent;
    QPointer<QWidget> m_action;
};

ToastCard* buildCard(QWidget* window, const QString& message, const QString& title, const QColor& accent,
                     const QSize& actionSize) {
    auto* card = new ToastCard(accent, window);
    card->setObjectName(QStringLiteral("toast"));

    auto* titleLabel = new QLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("toastTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    QPalette accentText = titleLabel->palette();
    accentText.setColor(QPalette::WindowText, accent);
    titleLabel->setPalette(accentText);

    // Messages can carry server text: never interpreted as markup.
    auto* messageLabel = new QLabel(message, card);
    messageLabel->setObjectName(QStringLiteral("toastMessage"));
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->addWidget(titleLabel);
    texts->addWidget(messageLabel);

    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    row->setSpacing(12);
    row->addLayout(texts, 1);
    // Room for the "Undo" button drawn over the card.
    row->addItem(
        new QSpacerItem(actionSize.width(), actionSize.height(), QSizePolicy::Fixed, QSizePolicy::Fixed));
    return card;
}

QPushButton* buildUndo(QWidget* window, const QString& title) {
    auto* undo = new QPushButton(QStringLiteral("Undo"), window);
    undo->setObjectName(QStringLiteral("toastUndo"));
    undo->setCursor(Qt::PointingHandCursor);
    undo->setStyleSheet(app_style::filledButton(6, QStringLiteral("2px 8px")) +
                        QStringLiteral(" QPushButton { font-size: 12px; font-weight: normal; }"));
    // Gives the toast's title to screen readers as the button's description, so several Undo
    // buttons can be told apart.
    undo->setAccessibleDescription(title);
    undo->hide(); // until the layer shows it with its card
    return undo;
}

} // namespace

void BuildToast::show(QWidget* context, const QString& message, const QString& title,
                      const QColor& backgroundColor) {
    if (!context) return;
    QWidget* window = context->window();
    // Held as a QPointer, so a close that runs after the layer is gone does nothing.
    QPointer<ToastLayer> layer = ToastLayer::of(window, true);
    QPushButton* undo = buildUndo(window, title);
    ToastCard* card = buildCard(window, message, title, backgroundColor, undo->sizeHint());
    card->setAction(undo);
    // Gone with its card, whoever deletes it.
    QObject::connect(card, &QObject::destroyed, undo, &QObject::deleteLater);

    // The card pointer is used only through connections whose context object is the card. Qt drops
    // those connections when the card is destroyed, so the lambda never sees a deleted card.
    auto close = [layer, card] {
        if (layer) layer->remove(card);
    };
    QObject::connect(undo, &QPushButton::clicked, card, close);
    // Owned by the card: a toast closed early takes its timer with it.
    QTimer::singleShot(displayDuration(), card, close);

    // The layer gets the card and button only after the timer and click are wired up.
    layer->add(card, undo);
}

QPushButton* BuildToast::undoButton(QWidget* toast) {
    ToastLayer* layer = toast ? ToastLayer::of(toast->window(), false) : nullptr;
    // A null toast, a window with no layer, or an action that is not a push button all give
    // nullptr.
    return layer ? qobject_cast<QPushButton*>(layer->actionOf(toast)) : nullptr;
}

void BuildToast::holdBack(QWidget* context, bool held) {
    if (!context) return;
    // Holding looks the layer up with true, as show() does. Releasing looks it up with false, and
    // does nothing when no layer comes back.
    if (ToastLayer* layer = ToastLayer::of(context->window(), held)) layer->setHeldBack(held);
}

QList<QWidget*> BuildToast::openToasts(QWidget* context) {
    if (!context) return {};
    ToastLayer* layer = ToastLayer::of(context->window(), false);
    return layer ? layer->toasts() : QList<QWidget*>{};
}

void BuildToast::setDurationForTests(std::chrono::milliseconds duration) {
    displayDuration() = duration;
}
