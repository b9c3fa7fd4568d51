#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Places toasts on one top-level window: stacked from the top centre, above the window's other
// children, in place again whenever the window resizes. Lives as a child of that window, so the
// toasts outlive whichever screen raised them. A toast lets the pointer through to what lies under
// it; only its action, a separate widget drawn over it, takes clicks.
class ToastLayer : public QObject {
    Q_OBJECT
public:
    // The window's layer; created on first use when `create` is set, otherwise may be null.
    static ToastLayer* of(QWidget* window, bool create);

    // Takes a toast and its action (both already children of the window), plays their entry and
    // places the toast; the toast places its action.
    void add(QWidget* toast, QWidget* action = nullptr);
    // Takes a toast off the window at once.
    void remove(QWidget* toast);

    QList<QWidget*> toasts() const;
    // The action widget that goes with a toast, or null.
    QWidget* actionOf(const QWidget* toast) const;

    // While held back the toasts are hidden (a window too small for them); their timers run on.
    void setHeldBack(bool held);
    bool isHeldBack() const { return m_heldBack; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ToastLayer(QWidget* window);
    void relayout();
    void raiseAll();

    struct Entry {
        QPointer<QWidget> toast;
        QPointer<QWidget> action;
        double entryOffset = 0; // pixels above the resting place while the entry plays
    };

    QWidget* m_window;
    QList<Entry> m_entries;
    bool m_raisePending = false;
    bool m_heldBack = false;
};
