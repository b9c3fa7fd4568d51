/*
 * Keeps a window's toasts as a list of entries, each a toast, an optional action widget and a
 * slide offset, and positions them. add appends an entry, then fades the toast and its action in
 * over half a second while the toast slides down into its slot. remove drops the entry and
 * schedules both widgets for deletion. relayout stacks the entries from the top in list order and
 * prunes those whose toast is gone. An event filter on the window re-lays out on resize and
 * re-raises the toasts after a new child widget appears.
 */
#include "widgets/toast_layer.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

namespace {
constexpr int topMargin = 16;
// Kept on each side while the window is narrow; the toast width is the window width minus twice
// this, clamped to 200..400.
constexpr int sideMargin = 16;
constexpr int gap = 8;
constexpr int maxToastWidth = 400;
constexpr int minToastWidth = 200;
constexpr int entryDurationMs = 500;
// Pixels above its slot where a toast starts its entry; the offset falls to 0 as the animation
// ends.
constexpr double entrySlide = 16;
} // namespace

// Parented to the window, so the layer dies with it; the filter brings in the window's resize and
// child-added events.
ToastLayer::ToastLayer(QWidget* window)
    : QObject(window)
    , m_window(window) {
    setObjectName(QStringLiteral("toastLayer"));
    window->installEventFilter(this);
}

ToastLayer* ToastLayer::of(QWidget* window, bool create) {
    if (!window) return nullptr;
    // Only direct children are searched, so a layer on some other widget inside the window is not
    // found.
    auto* layer = window->findChild<ToastLayer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!layer && create) layer = new ToastLayer(window);
    return layer;
}

void ToastLayer::add(QWidget* toast, QWidget* action) {
    toast->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_entries.append({toast, action, entrySlide});

    // Both widgets start fully transparent; the QPointer list lets the lambdas skip a widget
    // deleted mid-animation.
    QList<QPointer<QWidget>> faded{toast};
    if (action) faded << action;
    for (QWidget* w : faded) {
        auto* fade = new QGraphicsOpacityEffect(w);
        fade->setOpacity(0);
        w->setGraphicsEffect(fade);
    }

    // Parented to the toast, so removing the toast also destroys its running animation.
    auto* entry = new QVariantAnimation(toast);
    entry->setDuration(entryDurationMs);
    entry->setEasingCurve(QEasingCurve::OutCubic);
    entry->setStartValue(0.0);
    entry->setEndValue(1.0);
    QPointer<QWidget> guard(toast);
    // Each step sets opacity to progress and the offset to (1 − progress)·16; at progress 0.25 the
    // toast sits 12 px above its slot. The guard stops the steps once the toast is gone.
    connect(entry, &QVariantAnimation::valueChanged, this, [this, guard, faded](const QVariant& value) {
        if (!guard) return;
        const double progress = value.toDouble();
        for (QWidget* w : faded)
            if (auto* effect = w ? qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect()) : nullptr)
                effect->setOpacity(progress);
        for (auto& e : m_entries)
            if (e.toast == guard) e.entryOffset = (1.0 - progress) * entrySlide;
        relayout();
    });
    connect(entry, &QVariantAnimation::finished, this, [faded] {
        // Drawn without the effect from now on: sharper text, no off-screen pass.
        for (QWidget* w : faded)
            if (w) w->setGraphicsEffect(nullptr);
    });

    // A toast added while held back stays hidden, but its entry still plays.
    toast->setVisible(!m_heldBack);
    if (action) action->setVisible(!m_heldBack);
    relayout();
    raiseAll();
    entry->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToastLayer::remove(QWidget* toast) {
    // Read before the entry is removed, since actionOf searches the list; an unknown toast returns
    // below without touching any widget.
    QPointer<QWidget> action = actionOf(toast);
    const auto before = m_entries.size();
    m_entries.removeIf([toast](const Entry& e) { return e.toast == toast; });
    if (m_entries.size() == before) return;
    for (QWidget* w : {static_cast<QWidget*>(toast), action.data()}) {
        if (!w) continue;
        w->hide();
        w->deleteLater();
    }
    relayout();
}

QWidget* ToastLayer::actionOf(const QWidget* toast) const {
    for (const auto& e : m_entries)
        if (e.toast == toast) return e.action;
    return nullptr;
}

void ToastLayer::setHeldBack(bool held) {
    // Setting the same value again does nothing; on release the toasts are placed and raised again
    // before they show.
    if (m_heldBack == held) return;
    m_heldBack = held;
    for (const auto& e : m_entries) {
        if (e.toast) e.toast->setVisible(!held);
        if (e.action) e.action->setVisible(!held);
    }
    if (!held) {
        relayout();
        raiseAll();
    }
}

// Entries whose toast is already deleted but not yet pruned are skipped.
QList<QWidget*> ToastLayer::toasts() const {
    QList<QWidget*> result;
    for (const auto& e : m_entries)
        if (e.toast) result.append(e.toast);
    return result;
}

bool ToastLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if (event->type() == QEvent::Resize) {
            relayout();
        } else if (event->type() == QEvent::ChildAdded && !m_raisePending) {
            // A screen added later would otherwise stack above the toasts.
            auto* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) {
                // At most one raise is pending; several children added in one turn share a single
                // deferred raise.
                m_raisePending = true;
                QTimer::singleShot(0, this, [this] {
                    m_raisePending = false;
                    raiseAll();
                });
            }
        }
    }
    // Events are only observed, never consumed.
    return QObject::eventFilter(watched, event);
}

void ToastLayer::relayout() {
    // Pruned first because the loop below dereferences every toast unchecked.
    m_entries.removeIf([](const Entry& e) { return e.toast.isNull(); });
    const int windowWidth = m_window->width();
    // Window 420 → 388 → width 388, x = 16; window 1000 → 968, clamped to 400, x = 300; window 180
    // → 148, raised to 200, x = −10.
    const int width = std::min(maxToastWidth, std::max(minToastWidth, windowWidth - 2 * sideMargin));
    const int x = (windowWidth - width) / 2;
    int y = topMargin;
    for (const auto& e : m_entries) {
        QWidget* toast = e.toast;
        const int height =
            toast->hasHeightForWidth() ? toast->heightForWidth(width) : toast->sizeHint().height();
        toast->setGeometry(x, y - qRound(e.entryOffset), width, height);
        // The next slot depends on height and gap only, so a sliding toast never pushes the ones
        // below it.
        y += height + gap;
    }
}

void ToastLayer::raiseAll() {
    for (const auto& e : m_entries) {
        if (e.toast) e.toast->raise();
        // Each action is raised right after its toast so it stays above it; later entries end up
        // above earlier ones.
        if (e.action) e.action->raise();
    }
}
