#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Places toasts on one top-level window: stacked from the top centre, above the window's other
// children, in place again whenever the window resizes. Lives as a child of that window, so the
// toasts outlive whichever screen raised them.
class ToastLayer : public QObject {
    Q_OBJECT
public:
    // The window's layer; created on first use when `create` is set, otherwise may be null.
    static ToastLayer* of(QWidget* window, bool create);

    // Takes a toast (already a child of the window), plays its entry and places it.
    void add(QWidget* toast);
    // Takes a toast off the window at once.
    void remove(QWidget* toast);

    QList<QWidget*> toasts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ToastLayer(QWidget* window);
    void relayout();
    void raiseAll();

    struct Entry {
        QPointer<QWidget> toast;
        double entryOffset = 0; // pixels above the resting place while the entry plays
    };

    QWidget* m_window;
    QList<Entry> m_entries;
    bool m_raisePending = false;
};
