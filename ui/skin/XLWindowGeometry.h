#pragma once

#include "platform/kit/Geometry.h"

#include <QRect>

// Screen coordinates: the platform's are y up from the bottom of the primary screen, Qt's y down from its top.
namespace XLWindowGeometry {
QRect toQtScreenRect(const Rect& rect);
Point fromQtScreenPoint(const QPointF& point);
Rect fromQtScreenRect(const QRectF& rect);
} // namespace XLWindowGeometry
