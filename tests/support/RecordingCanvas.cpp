/*
 * Turns each drawing call into one Operation appended to a list, and draws no pixels. A call fills
 * in just the fields it has values for, and the others keep the defaults from the header. Reading
 * a pixel is separate: it looks in the image set as pixel source and is unaffected by what was
 * recorded.
 */
#include "tests/support/RecordingCanvas.h"

#include <cmath>

namespace {

// Shared start of the four operations that take a colour. A pattern colour also stores its image,
// so a test can tell which pattern was used.
RecordingCanvas::Operation colored(RecordingCanvas::Kind kind, const Color& color)
{
    RecordingCanvas::Operation operation;
    operation.kind = kind;
    operation.color = color.rgba();
    operation.colorIsPattern = color.isPattern();
    if (color.isPattern())
        operation.image = color.patternImage();
    return operation;
}

} // namespace

void RecordingCanvas::drawImage(const Image& image, const Rect& dest, const Rect& source, CompositeOp op,
                                float fraction)
{
    // The kind needs no assignment, because DrawImage is its default.
    Operation operation;
    operation.image = image;
    operation.dest = dest;
    operation.source = source;
    operation.op = op;
    operation.fraction = fraction;
    m_operations.push_back(std::move(operation));
}

void RecordingCanvas::fillRect(const Rect& rect, const Color& color, CompositeOp op)
{
    Operation operation = colored(Kind::FillRect, color);
    operation.dest = rect;
    operation.op = op;
    m_operations.push_back(std::move(operation));
}

void RecordingCanvas::frameRect(const Rect& rect, const Color& color)
{
    Operation operation = colored(Kind::FrameRect, color);
    operation.dest = rect;
    // frameRect takes no operator, so Copy is recorded in place of the SourceOver default.
    operation.op = CompositeOp::Copy;
    m_operations.push_back(std::move(operation));
}

void RecordingCanvas::fillPath(const Path& path, const Color& color)
{
    Operation operation = colored(Kind::FillPath, color);
    operation.path = path;
    m_operations.push_back(std::move(operation));
}

void RecordingCanvas::strokePath(const Path& path, const Color& color, float lineWidth)
{
    Operation operation = colored(Kind::StrokePath, color);
    operation.path = path;
    operation.lineWidth = lineWidth;
    m_operations.push_back(std::move(operation));
}

QColor RecordingCanvas::readPixel(Point point) const
{
    const QImage& image = m_pixelSource.qimage();
    const int column = static_cast<int>(std::floor(point.x));
    // The point's y counts up from the bottom while image rows count down from the top: in an
    // image 30 high, y = 0.5 is row 29. Using floor sends -0.5 to -1, outside the image, where a
    // plain cast would give 0.
    const int row = image.height() - 1 - static_cast<int>(std::floor(point.y));
    // Without a pixel source the image has no valid position, so each read then gives transparent
    // black.
    if (!image.valid(column, row))
        return QColor(0, 0, 0, 0);
    return image.pixelColor(column, row);
}

std::vector<RecordingCanvas::Operation> RecordingCanvas::operations(Kind kind) const
{
    std::vector<Operation> matching;
    for (const Operation& operation : m_operations) {
        if (operation.kind == kind)
            matching.push_back(operation);
    }
    return matching;
}
