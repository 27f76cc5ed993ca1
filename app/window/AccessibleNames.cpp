/*
 * Puts fixed, translated names on controls that show no readable label of their own. The work is
 * split in two calls because the fade boxes belong to the clip editor, which exists later than the
 * window's other controls.
 */
#include "app/window/AccessibleNames.h"

#include "app/window/ClipEditor.h"
#include "app/window/ImageButton.h"
#include "ui/access/SkinAccessibility.h"
#include "ui/skin/LinkButton.h"
#include "ui/skin/Progress.h"
#include "ui/skin/ToolkitButton.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace AccessibleNames {

void describe(const MainWindowController::Widgets& w, QLabel& phoneStatusLine)
{
    SkinAccessibility::install();
    // The names are translated at this moment and stored as plain text, so the translations have
    // to be installed first, as main() does before it builds the window.
    w.fileTextField->setAccessibleName(QCoreApplication::translate("AccessibleNames", "Source file"));
    w.slider->setAccessibleName(QCoreApplication::translate("AccessibleNames", "Clip timeline"));
    w.startTimeTextField->setAccessibleName(QCoreApplication::translate("AccessibleNames", "Start"));
    w.endTimeTextField->setAccessibleName(QCoreApplication::translate("AccessibleNames", "End"));
    w.outPutPathTextField->setAccessibleName(QCoreApplication::translate("AccessibleNames", "Save to"));
    w.ripButton->setAccessibleName(QCoreApplication::translate("AccessibleNames", "Generate"));
    w.ripProgress->setAccessibleName(QCoreApplication::translate("AccessibleNames", "Progress"));
    w.closeButton->setAccessibleName(QCoreApplication::translate("AccessibleNames", "Close Brevallo"));
    // A live region is read out when its text changes, without the focus having to be on it.
    SkinAccessibility::markAsLiveRegion(phoneStatusLine);
}

// The fade boxes show just a value, such as "Off" or "1 s", so they need a name; the loudness
// check box is already named by its own text.
void describeClipOptions(const ClipEditor& clip)
{
    clip.fadeInBox().setAccessibleName(QCoreApplication::translate("AccessibleNames", "Fade in"));
    clip.fadeOutBox().setAccessibleName(QCoreApplication::translate("AccessibleNames", "Fade out"));
}

} // namespace AccessibleNames
