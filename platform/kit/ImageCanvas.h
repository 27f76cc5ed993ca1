#pragma once

#include "platform/kit/PainterCanvas.h"

#include <QPainter>

// Draws into an image instead of a view: the image's pixels change in place, for every holder.
class ImageCanvas : public Canvas
{
public:
    explicit ImageCanvas(Image& image);
    ~ImageCanvas() override;

    Size size() const override { return m_canvas.size(); }
    void drawImage(const Image& image, const Rect& dest, const Rect& source, CompositeOp op,
                   float fraction = 1.0f) override;
    void fillRect(const Rect& rect, const Color& color, CompositeOp op = CompositeOp::Copy) override;
    void frameRect(const Rect& rect, const Color& color) override;
    void fillPath(const Path& path, const Color& color) override;
    void strokePath(const Path& path, const Color& color, float lineWidth) override;
    QColor readPixel(Point point) const override;

private:
    Image m_image;
    QPainter m_painter;
    PainterCanvas m_canvas;
};
