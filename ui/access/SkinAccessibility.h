#pragma once

#include <QString>

class QLabel;

// Registers the accessible descriptions of Brevallo's skinned controls and combo boxes with Qt; call once,
// after the application object exists and before the first window shows. GUI thread only.
namespace SkinAccessibility {

void install();

// Marks a label whose text is news (the phone's status line): assistive technology reads its changes out.
void markAsLiveRegion(QLabel& label);

} // namespace SkinAccessibility
