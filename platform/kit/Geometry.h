#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// y-up geometry in 32-bit floats: origin at the bottom-left corner of a view or image.
struct Point {
    float x = 0;
    float y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    float width = 0;
    float height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float width, float height) : origin{x, y}, size{width, height} {}

    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float width() const { return size.width; }
    float height() const { return size.height; }
    bool operator==(const Rect&) const = default;
};

// minX <= x < maxX and minY <= y < maxY.
bool pointInRect(Point point, const Rect& rect);
Rect insetRect(const Rect& rect, float dx, float dy);

// The one place where y-up meets Qt's y-down; `height` is that of the view or image.
Point fromQtPoint(const QPointF& point, float height);
QRectF toQtRect(const Rect& rect, float height);
Rect fromQtRect(const QRectF& rect, float height);
