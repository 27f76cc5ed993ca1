/*
 * Stands in for a real canvas wherever code draws through the Canvas interface. The code under
 * test draws into it, and the test then reads the operations back in call order, all of them or
 * those of one kind.
 */
#pragma once

#include "platform/kit/Canvas.h"

#include <QString>

#include <vector>

// Logs each drawing operation so tests can check rectangles exactly. Pixel reads come from `pixelSource`
// when one is given.
class RecordingCanvas : public Canvas
{
public:
    enum class Kind { DrawImage, FillRect, FrameRect, FillPath, StrokePath };
    // One record serves all kinds. Fields a call does not set keep these defaults, so check the
    // kind before trusting a field such as lineWidth.
    struct Operation {
        Kind kind = Kind::DrawImage;
        Image image;
        Rect dest;
        Rect source;
        CompositeOp op = CompositeOp::SourceOver;
        float fraction = 1.0f;
        QColor color;
        bool colorIsPattern = false;
        Path path;
        float lineWidth = 0;
    };

    explicit RecordingCanvas(Size size = {}) : m_size(size) {}

    Size size() const override { return m_size; }
    void drawImage(const Image& image, const Rect& dest, const Rect& source, CompositeOp op,
                   float fraction = 1.0f) override;
    void fillRect(const Rect& rect, const Color& color, CompositeOp op = CompositeOp::Copy) override;
    void frameRect(const Rect& rect, const Color& color) override;
    void fillPath(const Path& path, const Color& color) override;
    void strokePath(const Path& path, const Color& color, float lineWidth) override;
    QColor readPixel(Point point) const override;

    // Refers to the live list: another draw or clear() invalidates references to its elements. The
    // overload below returns copies.
    const std::vector<Operation>& operations() const { return m_operations; }
    std::vector<Operation> operations(Kind kind) const;
    // Keeps the pixel source, so a test can drop earlier operations and go on reading pixels.
    void clear() { m_operations.clear(); }
    void setPixelSource(const Image& image) { m_pixelSource = image; }

private:
    Size m_size;
    Image m_pixelSource;
    std::vector<Operation> m_operations;
};
