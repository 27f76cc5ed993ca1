/*
 * Builds test images, reads their pixels with row 0 at the bottom, and points the bundle at a
 * temporary folder while a ResourceFolder lives.
 */
#include "SkinTestSupport.h"

#include "platform/kit/Bundle.h"

std::array<float, 4> quad(const Rect& rect)
{
    return {rect.minX(), rect.minY(), rect.width(), rect.height()};
}

Image filledImage(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return Image(image);
}

QColor gridColor(int column, int row)
{
    // Factor 4 keeps 63 x 4 = 252 within a byte; column 8, row 25 gives rgb(100, 32, 128).
    return QColor(4 * row, 4 * column, 128);
}

Image gridImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            image.setPixelColor(column, height - 1 - row, gridColor(column, row));
    }
    return Image(image);
}

QColor pixel(const Image& image, int column, int row)
{
    return image.qimage().pixelColor(column, image.qimage().height() - 1 - row);
}

ResourceFolder::ResourceFolder()
{
    Bundle::setResourcePath(m_dir.path());
}

ResourceFolder::~ResourceFolder()
{
    Bundle::setResourcePath(QString());
}

void ResourceFolder::add(const QString& fileName, const QImage& image)
{
    image.save(m_dir.filePath(fileName), "PNG");
}
