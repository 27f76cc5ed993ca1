#pragma once

#include "app/window/MainWindowController.h"

class ClipEditor;
class QLabel;

// Gives the main window's controls the names assistive technology reads: the visible label beside a field,
// the word an image-only button stands for. Called once the controls exist; GUI thread.
namespace AccessibleNames {

void describe(const MainWindowController::Widgets& widgets, QLabel& phoneStatusLine);
// The clip's options, which the clip editor makes once the controller exists.
void describeClipOptions(const ClipEditor& clip);

} // namespace AccessibleNames
