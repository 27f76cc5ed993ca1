#pragma once

#include "platform/kit/Canvas.h"

#include <QPainter>

// Paints for real through a QPainter whose device is `height` points high (a widget or a QImage).
class PainterCanvas : public Canvas
{
public:
    PainterCanvas(QPainter& painter, Size size);

    Size size() const override { return m_size; }
    void drawImage(const Image& image, const Rect& dest, const Rect& source, CompositeOp op, float fraction) override;
    void fillRect(const Rect& rect, const Color& color, CompositeOp op) override;
    void frameRect(const Rect& rect, const Color& color) override;
    void fillPath(const Path& path, const Color& color) override;
    void strokePath(const Path& path, const Color& color, float lineWidth) override;
    QColor readPixel(Point point) const override;

private:
    QBrush brushFor(const Color& color) const;

    QPainter& m_painter;
    Size m_size;
};
