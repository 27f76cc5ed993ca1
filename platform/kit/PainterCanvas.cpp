/*
 * Draws canvas calls given in y-up points with a QPainter, whose y axis runs down. Rectangles,
 * path points and pixel reads are flipped against a height on the way: the image's own for a
 * source rectangle and a pixel read, the canvas height otherwise. Drawing calls save the painter's
 * state and restore it, so modes, opacity and hints do not leak into the next call.
 */
#include "platform/kit/PainterCanvas.h"

#include <QPainterPath>

#include <cmath>

namespace {

QPainter::CompositionMode modeFor(CompositeOp op)
{
    return op == CompositeOp::Copy ? QPainter::CompositionMode_Source : QPainter::CompositionMode_SourceOver;
}

// An image's source rectangle is y-up from its bottom row, in points; QPainter takes it in the image's pixels.
QRectF imageSourceRect(const Image& image, const Rect& source)
{
    const QRectF points = toQtRect(source, image.size().height);
    // The ratio turns points into pixels: at 2, x 5 and width 10 become x 10 and width 20.
    const qreal scale = image.qimage().devicePixelRatio();
    return {points.x() * scale, points.y() * scale, points.width() * scale, points.height() * scale};
}

QPainterPath toQtPath(const Path& path, float height)
{
    QPainterPath qtPath;
    for (const Path::Step& step : path.steps()) {
        // On a canvas 100 high, y 30 becomes 70.
        const QPointF point(step.point.x, height - step.point.y);
        switch (step.element) {
        case Path::Element::MoveTo:
            qtPath.moveTo(point);
            break;
        case Path::Element::LineTo:
            qtPath.lineTo(point);
            break;
        case Path::Element::Close:
            qtPath.closeSubpath();
            break;
        }
    }
    return qtPath;
}

} // namespace

PainterCanvas::PainterCanvas(QPainter& painter, Size size) : m_painter(painter), m_size(size)
{
}

void PainterCanvas::drawImage(const Image& image, const Rect& dest, const Rect& source, CompositeOp op, float fraction)
{
    if (!image.isValid())
        return;
    m_painter.save();
    m_painter.setCompositionMode(modeFor(op));
    m_painter.setOpacity(fraction);
    m_painter.drawImage(toQtRect(dest, m_size.height), image.qimage(), imageSourceRect(image, source));
    m_painter.restore();
}

QBrush PainterCanvas::brushFor(const Color& color) const
{
    if (color.isPattern())
        return QBrush(color.patternImage().qimage());
    return QBrush(color.rgba());
}

void PainterCanvas::fillRect(const Rect& rect, const Color& color, CompositeOp op)
{
    m_painter.save();
    m_painter.setCompositionMode(modeFor(op));
    if (color.isPattern()) {
        // The pattern starts at the destination's bottom-left corner.
        const float imageHeight = color.patternImage().size().height;
        // With a canvas 100 high and a pattern 20 high the origin is y 80, so one whole tile ends
        // at the bottom edge.
        m_painter.setBrushOrigin(QPointF(0, m_size.height - imageHeight));
    }
    m_painter.fillRect(toQtRect(rect, m_size.height), brushFor(color));
    m_painter.restore();
}

void PainterCanvas::frameRect(const Rect& rect, const Color& color)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const float w = rect.width();
    const float h = rect.height();
    const float x = rect.minX();
    const float y = rect.minY();
    // The four one-point strips overlap at the corners. Copy replaces the pixels there, so a
    // translucent colour is not blended twice.
    fillRect(Rect(x, y, w, 1), color, CompositeOp::Copy);
    fillRect(Rect(x, y + h - 1, w, 1), color, CompositeOp::Copy);
    fillRect(Rect(x, y, 1, h), color, CompositeOp::Copy);
    // For x 0 and width 10 the right strip starts at 9, which keeps the frame inside the
    // rectangle.
    fillRect(Rect(x + w - 1, y, 1, h), color, CompositeOp::Copy);
}

void PainterCanvas::fillPath(const Path& path, const Color& color)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.fillPath(toQtPath(path, m_size.height), brushFor(color));
    m_painter.restore();
}

void PainterCanvas::strokePath(const Path& path, const Color& color, float lineWidth)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.strokePath(toQtPath(path, m_size.height), QPen(brushFor(color), lineWidth));
    m_painter.restore();
}

QColor PainterCanvas::readPixel(Point point) const
{
    // A widget as device cannot be read this way and gives transparent black.
    const auto* image = dynamic_cast<const QImage*>(m_painter.device());
    if (image == nullptr)
        return QColor(0, 0, 0, 0);
    // floor() takes -0.5 to -1, which valid() rejects; a plain cast would give 0 and read the edge
    // pixel.
    const int column = static_cast<int>(std::floor(point.x));
    // Row 0 is the top: in an image 100 high, y 0.5 reads row 99.
    const int row = image->height() - 1 - static_cast<int>(std::floor(point.y));
    if (!image->valid(column, row))
        return QColor(0, 0, 0, 0);
    return image->pixelColor(column, row);
}
