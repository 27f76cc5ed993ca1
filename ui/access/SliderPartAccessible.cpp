/*
 * Exposes one position of a clip slider as an accessible value with a name, a place on screen and
 * a state. The drag action given at construction decides which position is read and which one a
 * new value moves. Nothing is cached, so each query reads the slider again. The slider is held
 * through a QPointer, and the public queries that read it test for its destruction before calling
 * the private position().
 */
#include "ui/access/SliderPartAccessible.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace {

// Wide enough to reach with a pointer; the handle images are about this size.
constexpr int PartWidth = 14;

// Formats as hours:minutes:seconds.milliseconds: 3725.5 has 3725 whole seconds, giving 01:02:05
// and then .500. The added 0.5 rounds to the nearest millisecond, since the cast alone would cut
// the fraction off.
QString timeText(float seconds)
{
    const int whole = static_cast<int>(seconds);
    const int millis = static_cast<int>((seconds - static_cast<float>(whole)) * 1000.0f + 0.5f);
    return QString::asprintf("%02d:%02d:%02d.%03d", whole / 3600, (whole % 3600) / 60, whole % 60, millis);
}

} // namespace

SliderPartAccessible::SliderPartAccessible(Slider* slider, DragAction part, QAccessibleInterface* parent)
    : m_slider(slider), m_part(part), m_parent(parent)
{
}

bool SliderPartAccessible::isValid() const
{
    return !m_slider.isNull();
}

QWindow* SliderPartAccessible::window() const
{
    return m_slider.isNull() ? nullptr : m_slider->window()->windowHandle();
}

QString SliderPartAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return isValid() ? timeText(position()) : QString();
    if (t != QAccessible::Name)
        return QString();
    switch (m_part) {
    case DragActionStart:
        return QCoreApplication::translate("SliderAccessible", "Clip start");
    case DragActionEnd:
        return QCoreApplication::translate("SliderAccessible", "Clip end");
    default:
        return QCoreApplication::translate("SliderAccessible", "Playhead");
    }
}

// Centres a strip of the slider's full height on the position: at x = 100 it starts at 93 and
// covers 14 pixels. Accessible rectangles are in screen coordinates, hence mapToGlobal.
QRect SliderPartAccessible::rect() const
{
    if (!isValid())
        return QRect();
    const int x = static_cast<int>(m_slider->convertTimesToPixels(position()));
    const QPoint topLeft = m_slider->mapToGlobal(QPoint(x - PartWidth / 2, 0));
    return QRect(topLeft, QSize(PartWidth, m_slider->height()));
}

QAccessible::State SliderPartAccessible::state() const
{
    QAccessible::State state;
    if (!isValid())
        return state;
    state.disabled = !m_slider->isEnabled() || !m_slider->enableSlider();
    state.invisible = !m_slider->isVisible();
    return state;
}

void* SliderPartAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return nullptr;
}

// Dereferences the slider without a test, so callers check isValid() first.
float SliderPartAccessible::position() const
{
    switch (m_part) {
    case DragActionStart:
        return m_slider->selectionRangeStartPosition();
    case DragActionEnd:
        return m_slider->selectionRangeEndPosition();
    default:
        return m_slider->currentPosition();
    }
}

QVariant SliderPartAccessible::currentValue() const
{
    return isValid() ? QVariant(static_cast<double>(position())) : QVariant();
}

// A value that doesn't convert to a number is dropped, as is any change after the slider is gone.
// The range isn't applied here; the slider receives the number as given.
void SliderPartAccessible::setCurrentValue(const QVariant& value)
{
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    if (!isValid() || !ok)
        return;
    m_slider->setPositionByUser(m_part, static_cast<float>(seconds));
}

QVariant SliderPartAccessible::maximumValue() const
{
    return isValid() ? QVariant(static_cast<double>(m_slider->totalDuration())) : QVariant();
}

QVariant SliderPartAccessible::minimumValue() const
{
    return 0.0;
}

QVariant SliderPartAccessible::minimumStepSize() const
{
    return 0.1;
}
