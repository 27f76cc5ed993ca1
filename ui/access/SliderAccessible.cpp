/*
 * Supplies the shared timeline group with a clip slider's data: part indices become drag actions,
 * which select the position to read or to move. The slider works in float and the base class in
 * double, so times are converted at this boundary.
 */
#include "ui/access/SliderAccessible.h"

#include "ui/slider/Slider.h"

#include <QCoreApplication>

namespace {

// The table must keep the base class's part order, and part must be a valid index into it.
DragAction actionOf(int part)
{
    return SliderAccessibleParts[static_cast<std::size_t>(part)];
}

} // namespace

SliderAccessible::SliderAccessible(Slider* slider) : TimelineAccessible(slider)
{
}

Slider* SliderAccessible::slider() const
{
    return static_cast<Slider*>(widget());
}

double SliderAccessible::partValue(int part) const
{
    switch (actionOf(part)) {
    case DragActionStart:
        return static_cast<double>(slider()->selectionRangeStartPosition());
    case DragActionEnd:
        return static_cast<double>(slider()->selectionRangeEndPosition());
    default:
        return static_cast<double>(slider()->currentPosition());
    }
}

void SliderAccessible::setPartValueByUser(int part, double seconds)
{
    slider()->setPositionByUser(actionOf(part), static_cast<float>(seconds));
}

int SliderAccessible::partX(int part) const
{
    return static_cast<int>(slider()->convertTimesToPixels(static_cast<float>(partValue(part))));
}

double SliderAccessible::duration() const
{
    return static_cast<double>(slider()->totalDuration());
}

// Stricter than the base class, which looks only at the widget; parts report a false result as
// disabled.
bool SliderAccessible::partsEnabled() const
{
    return slider()->isEnabled() && slider()->enableSlider();
}

QString SliderAccessible::defaultName() const
{
    return QCoreApplication::translate("SliderAccessible", "Clip timeline");
}
