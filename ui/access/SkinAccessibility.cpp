#include "ui/access/SkinAccessibility.h"

#include "ui/access/ComboBoxAccessible.h"
#include "ui/access/SliderAccessible.h"
#include "ui/access/StatusLineAccessible.h"
#include "ui/access/ToolkitButtonAccessible.h"
#include "ui/access/WaveformAccessible.h"
#include "ui/skin/ToolkitButton.h"
#include "ui/slider/Slider.h"
#include "ui/waveform/WaveformView.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>

namespace {

const char* const LiveRegionProperty = "brevalloLiveRegion";

QAccessibleInterface* skinFactory(const QString&, QObject* object)
{
    if (auto* slider = qobject_cast<Slider*>(object))
        return new SliderAccessible(slider);
    if (auto* view = qobject_cast<WaveformView*>(object))
        return newWaveformAccessible(view);
    if (auto* button = qobject_cast<ToolkitButton*>(object))
        return new ToolkitButtonAccessible(button);
    if (auto* box = qobject_cast<QComboBox*>(object))
        return new ComboBoxAccessible(box);
    auto* label = qobject_cast<QLabel*>(object);
    if (label != nullptr && label->property(LiveRegionProperty).toBool())
        return new StatusLineAccessible(label);
    return nullptr;
}

} // namespace

namespace SkinAccessibility {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Qt's cache owns every interface a factory makes and deletes it with its object.
    QAccessible::installFactory(skinFactory);
}

void markAsLiveRegion(QLabel& label)
{
    label.setProperty(LiveRegionProperty, true);
    // An interface Qt made before the mark describes a plain label: drop it, so the next query makes ours.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&label))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace SkinAccessibility
