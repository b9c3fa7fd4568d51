/*
 * Shows a dialog as a layer over a whole top-level window: a dimmed backdrop with a white card
 * holding an optional title, text, content and a row of buttons. open() announces itself through a
 * program-wide notifier before building the dialog. The dialog follows the window's resizes
 * through an event filter, keeps Tab, Escape and mouse presses inside itself, and remembers where
 * focus was so finish() can give it back. Each dialog reports its result once through finished(),
 * either from a button, a dismissal or its destruction; result() awaits that through a relay
 * object.
 */
#include "widgets/overlay_dialog.h"

#include "constant.h"
#include "widgets/app_style.h"
#include "widgets/dialog_parts.h"
#include "widgets/focus_rules.h"
#include "widgets/overlay_keyboard.h"
#include "widgets/return_key.h"

#include <QApplication>
#include <QCoroSignal>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The window is held by a QPointer because a receiver of aboutToOpen may delete it; in that case
// no dialog is made and nullptr is returned.
OverlayDialog* OverlayDialog::open(QWidget* context, const Options& options) {
    if (!context) return nullptr;
    QPointer<QWidget> window = context->window();
    Q_EMIT openingNotifier().aboutToOpen(window);
    if (!window) return nullptr;
    return new OverlayDialog(window, options);
}

// A function-local static: one notifier for the whole program, created on first use.
OverlayDialogNotifier& OverlayDialog::openingNotifier() {
    static OverlayDialogNotifier notifier;
    return notifier;
}

// A negative margin is clamped to 0, and barrier dismissal implies Escape dismissal.
OverlayDialog::OverlayDialog(QWidget* window, const Options& options)
    : QWidget(window)
    , m_maxWidth(options.maxWidth)
    , m_maxHeightFactor(options.maxHeightFactor)
    , m_windowMargin(qMax(0, options.windowMargin))
    , m_fillWindow(options.fillWindow)
    , m_fillHeight(options.fillHeight)
    , m_dismissible(options.barrierDismissible)
    , m_escapeDismissible(options.barrierDismissible || options.escapeDismissible) {
    // With this attribute, the close() in finish() deletes the dialog; by then m_finished is set,
    // so the destructor emits nothing more.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(options.objectName.isEmpty() ? QStringLiteral("overlayDialog") : options.objectName);
    setFocusPolicy(Qt::StrongFocus);
    // An empty accessible name falls back to the title; the scroll area is named with the same
    // text.
    const QString name = options.accessibleName.isEmpty() ? options.title : options.accessibleName;
    setAccessibleName(name);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("overlayCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(QStringLiteral("#overlayCard { background: white; border-radius: 12px; }"));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(options.cardMargins);
    column->setSpacing(10);

    if (!options.title.isEmpty()) {
        auto* title = new QLabel(options.title, m_card);
        title->setObjectName(QStringLiteral("overlayTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        QFont f = title->font();
        f.setPointSizeF(f.pointSizeF() * 1.25);
        f.setBold(true);
        title->setFont(f);
        column->addWidget(title);
    }
    if (!options.text.isEmpty()) {
        auto* text = new QLabel(options.text, m_card);
        text->setObjectName(QStringLiteral("overlayText"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        column->addWidget(text);
    }
    // Scrolled content goes into a scroll area with stretch 1 so it takes the card's spare height,
    // and its own background is turned off so the white card shows through. Unscrolled content is
    // reparented to the card at its natural size.
    if (options.content && options.scrollContent) {
        QScrollArea* scroll = dialogScrollArea(QStringLiteral("overlayScroll"), name);
        options.content->setAutoFillBackground(false);
        scroll->setWidget(options.content);
        column->addWidget(scroll, 1);
    } else if (options.content) {
        options.content->setParent(m_card);
        column->addWidget(options.content);
    }
    if (!options.buttons.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        for (int i = 0; i < options.buttons.size(); ++i) {
            const QString text = options.buttons.at(i);
            auto* b = new QPushButton(text, m_card);
            b->setObjectName(QStringLiteral("overlayButton"));
            b->setCursor(Qt::PointingHandCursor);
            // The last button is the default one and filled; texts listed in outlinedButtons get
            // an outline, and the rest look like text buttons. Buttons are told apart only by
            // text, so with duplicate texts button() returns the first.
            if (i == options.buttons.size() - 1) {
                b->setDefault(true);
                b->setStyleSheet(app_style::filledButton(6, QStringLiteral("5px 14px")));
            } else if (options.outlinedButtons.contains(text)) {
                b->setStyleSheet(app_style::outlinedButton(6, QStringLiteral("5px 14px")));
            } else {
                b->setStyleSheet(app_style::textButton(6, QStringLiteral("5px 10px")));
            }
            // clicked() is always emitted first; the dialog then finishes with that text unless
            // keepOpenOn() registered it.
            connect(b, &QPushButton::clicked, this, [this, text] {
                Q_EMIT clicked(text);
                if (!m_keepOpen.contains(text)) finish(text);
            });
            row->addWidget(b);
        }
        column->addLayout(row);
    }

    // Equal stretches above and below centre the card vertically; the window margin surrounds it
    // on all sides.
    auto* centre = new QVBoxLayout(this);
    centre->setContentsMargins(m_windowMargin, m_windowMargin, m_windowMargin, m_windowMargin);
    centre->addStretch(1);
    centre->addWidget(m_card, 0, Qt::AlignHCenter);
    centre->addStretch(1);

    // The window's focus widget is read before show() and takeFocus() move the focus to the
    // dialog, so it can be restored later.
    OverlayKeyboard::ensureInstalled();
    m_focusBefore = window->focusWidget();
    window->installEventFilter(this);
    setGeometry(window->rect());
    show();
    raise();
    takeFocus(this);
}

void OverlayDialog::keepOpenOn(const QString& button) {
    m_keepOpen << button;
}

QPushButton* OverlayDialog::button(const QString& text) const {
    for (QPushButton* b : m_card->findChildren<QPushButton*>(QStringLiteral("overlayButton")))
        if (b->text() == text) return b;
    return nullptr;
}

// The flag makes the result one-shot: a second call, such as Escape after a button, does nothing.
// finished() is emitted before close() deletes the dialog.
void OverlayDialog::finish(const std::optional<QString>& result) {
    if (m_finished) return;
    m_finished = true;
    Q_EMIT finished(result);
    close();
    // Also when the window is not active (Qt moves the focus of the active window only).
    handFocusBack();
}

// On opening, the dialog itself takes focus. Otherwise `preferred` and then the last recorded
// control are tried, each only if it lies inside this dialog and can hold focus; then the first
// tab stop, and finally the dialog itself.
void OverlayDialog::takeFocus(QWidget* preferred) {
    QWidget* target = nullptr;
    if (preferred == this && canHoldFocus(this)) {
        target = this; // opening: the first Tab goes to the first control
    } else {
        for (QWidget* w : {preferred, m_lastFocus.data()}) {
            if (w && w != this && OverlayKeyboard::isInside(w, this) && canHoldFocus(w)) {
                target = w;
                break;
            }
        }
    }
    // Coming back with no control recorded: on its first control, where Enter acts.
    if (!target) target = firstTabStopIn(this);
    if (!target) target = this;
    // Recorded so a later call with no usable preference returns to this widget.
    m_lastFocus = target;
    if (!target->hasFocus()) target->setFocus(Qt::OtherFocusReason);
}

// Widgets outside this dialog are ignored, so m_lastFocus only ever names this dialog or one of
// its controls.
void OverlayDialog::noteFocus(QWidget* widget) {
    if (OverlayKeyboard::isInside(widget, this)) m_lastFocus = widget;
}

// Runs after closing. If focus has already moved outside, it stays there. Otherwise the topmost
// remaining dialog takes it; failing that, the widget that had focus before opening; failing that,
// the window's first tab stop. The earlier widget is dropped if it can no longer hold focus or
// lies inside this dialog.
void OverlayDialog::handFocusBack() {
    QWidget* window = parentWidget();
    if (!window) return;
    QWidget* focus = window->focusWidget();
    if (focus && !OverlayKeyboard::isInside(focus, this)) return; // it has gone elsewhere already
    OverlayDialog* top = OverlayKeyboard::topmost(window);
    QWidget* before = m_focusBefore;
    if (!canHoldFocus(before) || OverlayKeyboard::isInside(before, this)) before = nullptr;
    if (top) {
        // When the earlier focus was the remaining dialog itself, passing null makes it pick its
        // last control or its first one instead.
        top->takeFocus(before == top ? nullptr : before); // the dialog itself is no control
    } else if (before) {
        before->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* first = firstTabStopIn(window)) {
        first->setFocus(Qt::OtherFocusReason); // nothing had it before: the window's first control
    }
}

// The method always returns true, so Qt never moves Tab focus out of an open dialog. A finished or
// hidden dialog hands the focus back instead of cycling.
bool OverlayDialog::focusNextPrevChild(bool next) {
    if (m_finished || !isVisible()) {
        handFocusBack();
        return true;
    }
    QWidget* window = parentWidget();
    QWidget* from = window ? window->focusWidget() : nullptr;
    if (!OverlayKeyboard::isInside(from, this)) from = this;
    // The window's focus chain is a ring: walk it once, keeping to the dialog's own controls.
    QWidget* w = from;
    for (int guard = 0; guard < 100000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) break;
        if (w != this && isAncestorOf(w) && isTabStop(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // Nothing else to go to: the focus stays inside, on the dialog when its holder cannot keep it.
    if (!canHoldFocus(from)) takeFocus(this);
    return true;
}

// Covers deletion without finish(), for example when the parent window is destroyed: listeners and
// awaiting coroutines still get exactly one finished(), carrying no result.
OverlayDialog::~OverlayDialog() {
    // Deleted without finishing (its window went away): no result.
    if (!m_finished) {
        m_finished = true;
        Q_EMIT finished(std::nullopt);
    }
}

namespace {
// Carries the result past the dialog's deletion: an awaited signal of the dialog itself would be
// dropped together with the dialog.
class ResultRelay : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void done(const std::optional<QString>& result);
};
} // namespace

// A missing or already finished dialog resolves at once to nullopt. The relay lives in the
// coroutine frame until it resumes; since finished() is also emitted from the destructor, the
// await ends even if the dialog is deleted without a button.
QCoro::Task<std::optional<QString>> OverlayDialog::result(QPointer<OverlayDialog> dialog) {
    if (!dialog || dialog->m_finished) co_return std::nullopt;
    ResultRelay relay;
    QObject::connect(dialog.data(), &OverlayDialog::finished, &relay, &ResultRelay::done);
    co_return co_await qCoro(&relay, &ResultRelay::done);
}

// Only direct children of the context's window are considered, and only those still visible and
// unfinished.
QList<OverlayDialog*> OverlayDialog::openDialogs(QWidget* context) {
    QList<OverlayDialog*> out;
    if (!context) return out;
    for (QObject* child : context->window()->children())
        if (auto* d = qobject_cast<OverlayDialog*>(child); d && d->isVisible() && !d->m_finished) out << d;
    return out;
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
    // Keeps the overlay covering the whole window after each resize. Passing the event on to the
    // base filter leaves the event unconsumed, so the window still handles it.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A translucent black fill (alpha 110 of 255) dims the window beneath.
    p.fillRect(rect(), QColor(0, 0, 0, 110));
}

// When filling the window, the card is its size less the margin on each side, never negative.
// Otherwise its width is min(maxWidth, width − 2·margin), but at least 200: width 800, margin 24
// and max 560 give 560; width 300 gives 252. The height limit is factor × height, at least 120;
// height 700 × 0.8 gives 560, fixed or as a maximum.
void OverlayDialog::applySizeRule() {
    if (m_fillWindow) {
        m_card->setFixedSize(qMax(0, width() - 2 * m_windowMargin), qMax(0, height() - 2 * m_windowMargin));
        return;
    }
    m_card->setFixedWidth(qMax(200, qMin(m_maxWidth, width() - 2 * m_windowMargin)));
    if (m_maxHeightFactor > 0) {
        const int limit = qMax(120, int(height() * m_maxHeightFactor));
        if (m_fillHeight)
            m_card->setFixedHeight(limit);
        else
            m_card->setMaximumHeight(limit);
    }
}

// The card's size is set before the base handler runs, so the layout sees the new limits.
void OverlayDialog::resizeEvent(QResizeEvent* event) {
    applySizeRule();
    QWidget::resizeEvent(event);
}

// A press outside the card finishes with no result only when barrier dismissal is on; it is
// accepted either way, so the press never reaches the window beneath.
void OverlayDialog::mousePressEvent(QMouseEvent* event) {
    if (m_dismissible && !m_card->geometry().contains(event->position().toPoint())) finish();
    event->accept();
}

// Escape is accepted even when it may not dismiss the dialog, so it never reaches the window
// beneath.
void OverlayDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (m_escapeDismissible) finish();
        event->accept();
        return;
    }
    // When the helper reports that it handled Return, the key stops here.
    if (pressFocusedButtonOnReturn(this, event)) return;
    // Nothing under the dialog gets a key the dialog left unused.
    event->accept();
}

#include "overlay_dialog.moc"
