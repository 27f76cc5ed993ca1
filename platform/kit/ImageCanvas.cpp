/*
 * Passes drawing calls to a PainterCanvas whose painter is open on the image's own pixels, so
 * nothing has to be copied back afterwards.
 */
#include "platform/kit/ImageCanvas.h"

// Members are built in the header's order, so the painter exists before the canvas that uses it.
// They go in reverse, and m_image goes last, which keeps a valid image's pixels alive for the
// painter.
ImageCanvas::ImageCanvas(Image& image)
    : m_image(image), m_painter(&image.mutableQImage()), m_canvas(m_painter, image.size())
{
}

ImageCanvas::~ImageCanvas()
{
    if (m_painter.isActive())
        m_painter.end();
}

void ImageCanvas::drawImage(const Image& image, const Rect& dest, const Rect& source, CompositeOp op, float fraction)
{
    // Drawing an image into itself needs a snapshot of the source pixels.
    if (image.isSameImage(m_image)) {
        // A plain Image copy would share the pixels, so the QImage itself is copied.
        m_canvas.drawImage(Image(image.qimage().copy()), dest, source, op, fraction);
        return;
    }
    m_canvas.drawImage(image, dest, source, op, fraction);
}

void ImageCanvas::fillRect(const Rect& rect, const Color& color, CompositeOp op)
{
    m_canvas.fillRect(rect, color, op);
}

void ImageCanvas::frameRect(const Rect& rect, const Color& color)
{
    m_canvas.frameRect(rect, color);
}

void ImageCanvas::fillPath(const Path& path, const Color& color)
{
    m_canvas.fillPath(path, color);
}

void ImageCanvas::strokePath(const Path& path, const Color& color, float lineWidth)
{
    m_canvas.strokePath(path, color, lineWidth);
}

QColor ImageCanvas::readPixel(Point point) const
{
    return m_canvas.readPixel(point);
}
