#include "widgets/build_toast.h"

#include "widgets/app_style.h"
#include "widgets/toast_layer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

std::chrono::milliseconds& displayDuration() {
    static std::chrono::milliseconds duration{5000};
    return duration;
}

// The card: the accent at 12 % over the base colour, a 1 px accent border, rounded corners.
class ToastCard : public QWidget {
public:
    ToastCard(const QColor& accent, QWidget* parent)
        : QWidget(parent)
        , m_accent(accent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // Opaque underneath, so the card stays readable over whatever the window shows.
        painter.fillPath(outline, palette().color(QPalette::Base));
        QColor tint = m_accent;
        tint.setAlphaF(0.12f * m_accent.alphaF());
        painter.fillPath(outline, tint);
        painter.setPen(QPen(m_accent, 1));
        painter.drawPath(outline);
    }

private:
    QColor m_accent;
};

QWidget* buildCard(QWidget* window, const QString& message, const QString& title, const QColor& accent) {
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

    auto* undo = new QPushButton(QStringLiteral("Undo"), card);
    undo->setObjectName(QStringLiteral("toastUndo"));
    undo->setCursor(Qt::PointingHandCursor);
    undo->setStyleSheet(app_style::filledButton(6, QStringLiteral("2px 8px")) +
                        QStringLiteral(" QPushButton { font-size: 12px; font-weight: normal; }"));

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->addWidget(titleLabel);
    texts->addWidget(messageLabel);

    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addLayout(texts, 1);
    row->addWidget(undo, 0, Qt::AlignVCenter);
    return card;
}

} // namespace

void BuildToast::show(QWidget* context, const QString& message, const QString& title,
                      const QColor& backgroundColor) {
    if (!context) return;
    QWidget* window = context->window();
    QPointer<ToastLayer> layer = ToastLayer::of(window, true);
    QWidget* card = buildCard(window, message, title, backgroundColor);

    auto close = [layer, card] {
        if (layer) layer->remove(card);
    };
    QObject::connect(card->findChild<QPushButton*>(QStringLiteral("toastUndo")), &QPushButton::clicked, card,
                     close);
    // Owned by the card: a toast closed early takes its timer with it.
    QTimer::singleShot(displayDuration(), card, close);

    layer->add(card);
}

QList<QWidget*> BuildToast::openToasts(QWidget* context) {
    if (!context) return {};
    ToastLayer* layer = ToastLayer::of(context->window(), false);
    return layer ? layer->toasts() : QList<QWidget*>{};
}

void BuildToast::setDurationForTests(std::chrono::milliseconds duration) {
    displayDuration() = duration;
}
