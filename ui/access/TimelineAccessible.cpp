/*
 * Builds the accessible group for a timeline and manages its three parts, leaving times, pixels
 * and edits to subclasses. A part is created when first asked for, registered with Qt's cache and
 * afterwards found by its id, where 0 means not made yet.
 */
#include "ui/access/TimelineAccessible.h"

#include "ui/access/TimelinePartAccessible.h"

TimelineAccessible::TimelineAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Grouping)
{
}

// Parts keep a raw pointer to this group, so they must leave the cache before it goes.
TimelineAccessible::~TimelineAccessible()
{
    for (QAccessible::Id id : m_partIds) {
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    }
}

QAccessibleInterface* TimelineAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    QAccessible::Id& id = m_partIds[static_cast<std::size_t>(index)];
    if (id == 0) {
        // The id is a reference into the array, so this assignment makes later calls return the
        // same part.
        id = QAccessible::registerAccessibleInterface(
            new TimelinePartAccessible(widget(), index, const_cast<TimelineAccessible*>(this)));
    }
    return QAccessible::accessibleInterface(id);
}

int TimelineAccessible::childCount() const
{
    return static_cast<int>(m_partIds.size());
}

// Creates nothing: a part without an id can't be the one asked about.
int TimelineAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; i < childCount(); ++i) {
        const QAccessible::Id id = m_partIds[static_cast<std::size_t>(i)];
        if (id != 0 && QAccessible::accessibleInterface(id) == child)
            return i;
    }
    return -1;
}

// Where parts overlap the lowest index wins, so the start hides a playhead standing on it.
QAccessibleInterface* TimelineAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* part = child(i);
        if (part != nullptr && part->rect().contains(x, y))
            return part;
    }
    return nullptr;
}

QString TimelineAccessible::text(QAccessible::Text t) const
{
    const QString own = QAccessibleWidget::text(t);
    if (t != QAccessible::Name || !own.isEmpty())
        return own;
    return defaultName();
}

bool TimelineAccessible::partsEnabled() const
{
    return widget()->isEnabled();
}
