#include "ui/access/SliderAccessible.h"

#include "ui/access/SliderPartAccessible.h"
#include "ui/slider/Slider.h"

#include <QCoreApplication>

SliderAccessible::SliderAccessible(Slider* slider) : QAccessibleWidget(slider, QAccessible::Grouping)
{
}

SliderAccessible::~SliderAccessible()
{
    for (QAccessible::Id id : m_partIds) {
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    }
}

Slider* SliderAccessible::slider() const
{
    return static_cast<Slider*>(widget());
}

QAccessibleInterface* SliderAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    QAccessible::Id& id = m_partIds[static_cast<std::size_t>(index)];
    if (id == 0) {
        const DragAction part = SliderAccessibleParts[static_cast<std::size_t>(index)];
        id = QAccessible::registerAccessibleInterface(
            new SliderPartAccessible(slider(), part, const_cast<SliderAccessible*>(this)));
    }
    return QAccessible::accessibleInterface(id);
}

int SliderAccessible::childCount() const
{
    return static_cast<int>(m_partIds.size());
}

int SliderAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; i < childCount(); ++i) {
        const QAccessible::Id id = m_partIds[static_cast<std::size_t>(i)];
        if (id != 0 && QAccessible::accessibleInterface(id) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface* SliderAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* part = child(i);
        if (part != nullptr && part->rect().contains(x, y))
            return part;
    }
    return nullptr;
}

QString SliderAccessible::text(QAccessible::Text t) const
{
    const QString own = QAccessibleWidget::text(t);
    if (t != QAccessible::Name || !own.isEmpty())
        return own;
    return QCoreApplication::translate("SliderAccessible", "Clip timeline");
}
