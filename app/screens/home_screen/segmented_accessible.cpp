/*
 * Exposes a Segmented bar to assistive tools as a grouping with one accessible child per part. The
 * group creates part interfaces lazily in child(), registers each with QAccessible, keeps only
 * their ids and deletes them in its destructor. Each part reads its name, rectangle and state from
 * the bar by index at every call, and its press action forwards to Segmented::press.
 * segmentedAccessible is the factory that builds the group for a Segmented object.
 */
#include "screens/home_screen/segmented_accessible.h"

#include "screens/home_screen/segmented.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

namespace {

// Declared ahead because each part points back to its group.
class SegmentedGroup;

// One part of the bar; it has no object of its own, so the group owns it through the cache.
class SegmentPart : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Keeps a raw pointer to the group, which deletes its parts in its own destructor.
    SegmentPart(SegmentedGroup* group, int index)
        : m_group(group)
        , m_index(index) {}

    bool isValid() const override;
    // No QObject backs a part; it is reached only through the group's child().
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::RadioButton; }
    QAccessible::State state() const override;
    // Only the action interface is offered; any other interface type yields null.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    Segmented* bar() const;

    SegmentedGroup* m_group;
    int m_index;
};

class SegmentedGroup : public QAccessibleWidget {
public:
    explicit SegmentedGroup(Segmented* bar)
        : QAccessibleWidget(bar, QAccessible::Grouping) {}

    ~SegmentedGroup() override {
        for (QAccessible::Id id : m_partIds)
            QAccessible::deleteAccessibleInterface(id);
    }

    Segmented* bar() const { return static_cast<Segmented*>(widget()); }

    // The count follows the bar's items at each call, so it can differ from the number of part ids
    // cached so far.
    int childCount() const override { return int(bar()->items().size()); }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Parts are registered in order up to the asked index, so the id at position i always
        // belongs to the part built with index i; asking for child(2) first creates parts 0, 1 and
        // 2.
        while (int(m_partIds.size()) <= index)
            m_partIds.push_back(QAccessible::registerAccessibleInterface(
                new SegmentPart(const_cast<SegmentedGroup*>(this), int(m_partIds.size()))));
        return QAccessible::accessibleInterface(m_partIds[size_t(index)]);
    }

    // Searches the cached ids only; -1 means the interface is none of this group's parts.
    int indexOfChild(const QAccessibleInterface* part) const override {
        for (size_t i = 0; i < m_partIds.size(); ++i)
            if (QAccessible::accessibleInterface(m_partIds[i]) == part) return int(i);
        return -1;
    }

    // x and y are global screen coordinates, mapped into the bar before testing each part's
    // rectangle; a point on no part yields null.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = bar()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i)
            if (bar()->partRect(i).contains(local)) return child(i);
        return nullptr;
    }

    // The selected part carries the keyboard focus of the bar.
    QAccessibleInterface* focusChild() const override {
        if (!bar()->hasFocus()) return nullptr;
        // With no part selected, indexOf gives -1 and child() returns null.
        return child(int(bar()->items().indexOf(bar()->selected())));
    }

private:
    // Mutable so the const child() can grow it; ids are never removed while the group lives, even
    // when the items shrink.
    mutable std::vector<QAccessible::Id> m_partIds;
};

// A part goes invalid with its group or when the item list shrinks below its index; it stays
// registered until the group is destroyed.
bool SegmentPart::isValid() const {
    return m_group->isValid() && m_index < m_group->childCount();
}

QWindow* SegmentPart::window() const {
    return m_group->window();
}

QAccessibleInterface* SegmentPart::parent() const {
    return m_group;
}

Segmented* SegmentPart::bar() const {
    return m_group->bar();
}

// Only the Name text is given, the part's item string; every other text is empty.
QString SegmentPart::text(QAccessible::Text t) const {
    if (t != QAccessible::Name || !isValid()) return QString();
    return bar()->items().at(m_index);
}

QRect SegmentPart::rect() const {
    if (!isValid()) return QRect();
    // partRect is in bar coordinates and assistive tools expect global ones, so the top-left
    // corner is mapped and the size kept.
    const QRect part = bar()->partRect(m_index);
    return QRect(bar()->mapToGlobal(part.topLeft()), part.size());
}

QAccessible::State SegmentPart::state() const {
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    // Checked means the item equals the selected string; focus is reported on the checked part
    // only, as in focusChild().
    const bool selected = bar()->items().at(m_index) == bar()->selected();
    s.checkable = true;
    s.checked = selected;
    s.focusable = true;
    s.focused = selected && bar()->hasFocus();
    s.invisible = !bar()->isVisible();
    s.disabled = !bar()->isEnabled();
    return s;
}

void SegmentPart::doAction(const QString& name) {
    // Unknown action names, invalid parts and a disabled bar are ignored; otherwise this acts as a
    // tap.
    if (name == pressAction() && isValid() && bar()->isEnabled()) bar()->press(m_index);
}

} // namespace

QAccessibleInterface* segmentedAccessible(const QString& className, QObject* object) {
    // Returning null for any other class or object lets Qt try its other factories.
    if (className != QLatin1String("Segmented")) return nullptr;
    auto* bar = qobject_cast<Segmented*>(object);
    return bar ? new SegmentedGroup(bar) : nullptr;
}
