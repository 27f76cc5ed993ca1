#pragma once

#include "platform/kit/Color.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/Image.h"
#include "platform/kit/Path.h"

#include <QColor>

// How drawn pixels meet the destination: Copy replaces them, SourceOver blends over them. The numbers are fixed.
enum class CompositeOp { Copy = 1, SourceOver = 2 };

// The surface views draw on, y-up for the destination and for an image's source rectangle
// (an image's row 0 is its bottom row).
class Canvas
{
public:
    virtual ~Canvas() = default;

    // The destination's bounds: (0, 0, width, height).
    virtual Size size() const = 0;

    // Draws `source` of `image` scaled into `dest`.
    virtual void drawImage(const Image& image, const Rect& dest, const Rect& source, CompositeOp op,
                           float fraction = 1.0f) = 0;
    // A background fill replaces the pixels (Copy); SourceOver blends, like a filled path.
    virtual void fillRect(const Rect& rect, const Color& color, CompositeOp op = CompositeOp::Copy) = 0;
    // A one-point frame along the inside of `rect`.
    virtual void frameRect(const Rect& rect, const Color& color) = 0;
    virtual void fillPath(const Path& path, const Color& color) = 0;
    virtual void strokePath(const Path& path, const Color& color, float lineWidth) = 0;
    // The colour of the pixel whose cell contains `point`; transparent outside.
    virtual QColor readPixel(Point point) const = 0;
};
