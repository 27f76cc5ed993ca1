#pragma once

#include "platform/kit/Geometry.h"

#include <QRect>

// Screen coordinates: Brevallo's windows place themselves y up from the bottom of the primary screen, Qt's
// y down from its top; these convert between the two.
namespace XLWindowGeometry {
QRect toQtScreenRect(const Rect& rect);
Point fromQtScreenPoint(const QPointF& point);
Rect fromQtScreenRect(const QRectF& rect);
} // namespace XLWindowGeometry
