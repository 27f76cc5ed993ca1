#pragma once

class QPainter;
class QWidget;

// The skin's keyboard focus mark: a rounded ring in the accent colour just inside the control's edge, drawn
// over what the control painted, only while the control has the focus.
namespace FocusRing {

void drawIfFocused(QPainter& painter, const QWidget& widget);

} // namespace FocusRing
