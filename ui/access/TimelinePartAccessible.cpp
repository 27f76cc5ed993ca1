/*
 * Presents one timeline part as an accessible slider, fetching its time, pixel position and
 * enabled state from the parent group by part index. A new value takes the opposite path, through
 * the group to the widget. The widget is tracked by a QPointer that tells whether the part is
 * still valid; the group is a raw pointer, which holds because the group's destructor removes its
 * parts from the cache.
 */
#include "ui/access/TimelinePartAccessible.h"

#include "ui/access/TimelineAccessible.h"

#include <QCoreApplication>
#include <QWindow>

namespace {

// Wide enough to reach with a pointer; the handle images are about this size.
constexpr int PartWidth = 14;

QString timeText(double seconds)
{
    const int whole = static_cast<int>(seconds);
    const int millis = static_cast<int>((seconds - static_cast<double>(whole)) * 1000.0 + 0.5);
    return QString::asprintf("%02d:%02d:%02d.%03d", whole / 3600, (whole % 3600) / 60, whole % 60, millis);
}

} // namespace

TimelinePartAccessible::TimelinePartAccessible(QWidget* widget, int part, TimelineAccessible* parent)
    : m_widget(widget), m_part(part), m_parent(parent)
{
}

bool TimelinePartAccessible::isValid() const
{
    return !m_widget.isNull();
}

QWindow* TimelinePartAccessible::window() const
{
    return m_widget.isNull() ? nullptr : m_widget->window()->windowHandle();
}

QAccessibleInterface* TimelinePartAccessible::parent() const
{
    return m_parent;
}

// Only name and value have text; other kinds come back empty. The name is fixed by the part index
// and so survives the widget, while the value needs the widget alive.
QString TimelinePartAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return isValid() ? timeText(m_parent->partValue(m_part)) : QString();
    if (t != QAccessible::Name)
        return QString();
    switch (m_part) {
    case TimelineAccessible::StartPart:
        return QCoreApplication::translate("SliderAccessible", "Clip start");
    case TimelineAccessible::EndPart:
        return QCoreApplication::translate("SliderAccessible", "Clip end");
    default:
        return QCoreApplication::translate("SliderAccessible", "Playhead");
    }
}

// The group gives x from the widget's left; half the width is taken off so the strip is centred on
// it, then the corner is mapped to the screen.
QRect TimelinePartAccessible::rect() const
{
    if (!isValid())
        return QRect();
    const int x = m_parent->partX(m_part);
    const QPoint topLeft = m_widget->mapToGlobal(QPoint(x - PartWidth / 2, 0));
    return QRect(topLeft, QSize(PartWidth, m_widget->height()));
}

QAccessible::State TimelinePartAccessible::state() const
{
    QAccessible::State state;
    if (!isValid())
        return state;
    state.disabled = !m_parent->partsEnabled();
    state.invisible = !m_widget->isVisible();
    return state;
}

// The value interface is a second base at its own address, so the cast has to name it before the
// pointer becomes void.
void* TimelinePartAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return nullptr;
}

QVariant TimelinePartAccessible::currentValue() const
{
    return isValid() ? QVariant(m_parent->partValue(m_part)) : QVariant();
}

void TimelinePartAccessible::setCurrentValue(const QVariant& value)
{
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    if (!isValid() || !ok)
        return;
    m_parent->setPartValueByUser(m_part, seconds);
}

QVariant TimelinePartAccessible::maximumValue() const
{
    return isValid() ? QVariant(m_parent->duration()) : QVariant();
}

QVariant TimelinePartAccessible::minimumValue() const
{
    return 0.0;
}

// A hint for assistive technology in seconds; setCurrentValue doesn't round to it, so 0.25 is
// passed on unchanged.
QVariant TimelinePartAccessible::minimumStepSize() const
{
    return 0.1;
}
