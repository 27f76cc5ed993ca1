/*
 * Rectangle helpers and the flip between y-up floats and Qt's y-down coordinates; toQtRect and
 * fromQtRect undo each other, apart from rounding, when given the same height.
 */
#include "platform/kit/Geometry.h"

bool pointInRect(Point point, const Rect& rect)
{
    return point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() && point.y < rect.maxY();
}

Rect insetRect(const Rect& rect, float dx, float dy)
{
    return Rect(rect.origin.x + dx, rect.origin.y + dy, rect.size.width - 2 * dx, rect.size.height - 2 * dy);
}

Point fromQtPoint(const QPointF& point, float height)
{
    return {static_cast<float>(point.x()), height - static_cast<float>(point.y())};
}

QRectF toQtRect(const Rect& rect, float height)
{
    // Qt wants the distance from the top: at height 100, a rectangle at y 10 and 20 high gets 100
    // - 10 - 20 = 70.
    return QRectF(rect.origin.x, height - rect.origin.y - rect.size.height, rect.size.width, rect.size.height);
}

Rect fromQtRect(const QRectF& rect, float height)
{
    return Rect(static_cast<float>(rect.x()), height - static_cast<float>(rect.y() + rect.height()),
                static_cast<float>(rect.width()), static_cast<float>(rect.height()));
}
