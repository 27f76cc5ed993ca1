/*
 * Flips points and rectangles between the two coordinate systems about the primary screen's
 * height, which is read afresh on each call and taken as 0 when there is no screen.
 */
#include "ui/skin/XLWindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace XLWindowGeometry {

namespace {

float primaryHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<float>(screen->geometry().height()) : 0.0f;
}

} // namespace

QRect toQtScreenRect(const Rect& rect)
{
    return toQtRect(rect, primaryHeight()).toRect();
}

Point fromQtScreenPoint(const QPointF& point)
{
    return fromQtPoint(point, primaryHeight());
}

Rect fromQtScreenRect(const QRectF& rect)
{
    return fromQtRect(rect, primaryHeight());
}

} // namespace XLWindowGeometry
