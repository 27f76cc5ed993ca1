#include "app/window/AccessibleNames.h"

#include "app/window/ImageButton.h"
#include "ui/access/SkinAccessibility.h"
#include "ui/skin/LinkButton.h"
#include "ui/skin/Progress.h"
#include "ui/skin/ToolkitButton.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"

#include <QLabel>
#include <QLineEdit>

namespace AccessibleNames {

void describe(const MainWindowController::Widgets& w, QLabel& phoneStatusLine)
{
    SkinAccessibility::install();
    w.fileTextField->setAccessibleName(QObject::tr("Source file"));
    w.slider->setAccessibleName(QObject::tr("Clip timeline"));
    w.startTimeTextField->setAccessibleName(QObject::tr("Start"));
    w.endTimeTextField->setAccessibleName(QObject::tr("End"));
    w.outPutPathTextField->setAccessibleName(QObject::tr("Save to"));
    w.ripButton->setAccessibleName(QObject::tr("Generate"));
    w.ripProgress->setAccessibleName(QObject::tr("Progress"));
    w.closeButton->setAccessibleName(QObject::tr("Close Brevallo"));
    SkinAccessibility::markAsLiveRegion(phoneStatusLine);
}

} // namespace AccessibleNames
