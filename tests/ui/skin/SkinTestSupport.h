#pragma once

#include "tests/support/RecordingCanvas.h"
#include "ui/skin/FillMode.h"
#include "ui/skin/ParagraphStyle.h"

#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <ostream>
#include <vector>

// Enums print as their numbers when an assertion fails.
inline void PrintTo(FillMode mode, std::ostream* os)
{
    *os << "FillMode " << static_cast<qint32>(mode);
}
inline void PrintTo(TextAlignment alignment, std::ostream* os)
{
    *os << "TextAlignment " << static_cast<int>(alignment);
}
inline void PrintTo(LineBreakMode mode, std::ostream* os)
{
    *os << "LineBreakMode " << static_cast<qint32>(mode);
}

// Rectangles as arrays, so a failed comparison prints numbers.
std::array<float, 4> quad(const Rect& rect);

// The recording canvas with short names for the two kinds of operation the skin tests read.
class DrawRecorder : public RecordingCanvas
{
public:
    using RecordingCanvas::RecordingCanvas;
    std::vector<Operation> draws() const { return operations(Kind::DrawImage); }
    std::vector<Operation> fills() const { return operations(Kind::FillRect); }
};

Image filledImage(int width, int height, QColor color);
// Pixel (column c, y-up row r) = rgb(4r, 4c, 128), up to 64 x 64: every row and column tells itself apart.
Image gridImage(int width, int height);
QColor gridColor(int column, int row);
// The colour at column c, y-up row r.
QColor pixel(const Image& image, int column, int row);

// A resource folder for the bundle, restored when it goes.
class ResourceFolder
{
public:
    ResourceFolder();
    ~ResourceFolder();
    void add(const QString& fileName, const QImage& image);
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
