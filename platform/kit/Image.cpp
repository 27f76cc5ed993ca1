/*
 * Loads and creates images whose pixels are held through a shared pointer. Files and blank images
 * get premultiplied 32-bit pixels, and a failed load gives an invalid image instead of an error.
 * An Image may hold no pointer, or a pointer to a null QImage; isValid() is false for both.
 */
#include "platform/kit/Image.h"

#include "platform/kit/Bundle.h"

#include <QGuiApplication>

namespace {

const QImage& emptyImage()
{
    static const QImage empty;
    return empty;
}

Size sizeOf(const QImage& image)
{
    const QSizeF points = image.deviceIndependentSize();
    return {static_cast<float>(points.width()), static_cast<float>(points.height())};
}

// A screen of twice the density (or more) draws the skin from its @2x images where there are some.
bool wantsSharpImages()
{
    return qGuiApp != nullptr && qGuiApp->devicePixelRatio() >= 1.5;
}

} // namespace

Image::Image(QImage image) : m_image(std::make_shared<QImage>(std::move(image)))
{
}

Image Image::named(const QString& name)
{
    const QString base = Bundle::resourcePath() + '/' + (name.endsWith(".png") ? name.chopped(4) : name);
    if (wantsSharpImages()) {
        Image sharp = fromFile(base + "@2x.png");
        if (sharp.isValid()) {
            // At a ratio of 2, 64 pixels measure 32 points, so layout is the same with either set.
            sharp.m_image->setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return fromFile(base + ".png");
}

Image Image::fromFile(const QString& path)
{
    QImage image;
    if (path.isEmpty() || !image.load(path))
        return Image();
    return Image(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

Image Image::withSize(Size size)
{
    // The cast drops fractions, so a side of 0.9 becomes 0 and gives an invalid image.
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    if (width <= 0 || height <= 0)
        return Image();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return Image(std::move(image));
}

bool Image::isValid() const
{
    return m_image != nullptr && !m_image->isNull();
}

Size Image::size() const
{
    return isValid() ? sizeOf(*m_image) : Size{};
}

const QImage& Image::qimage() const
{
    return m_image != nullptr ? *m_image : emptyImage();
}

QImage& Image::mutableQImage()
{
    // Copies made while there was no pointer stay empty; they don't share the pixels created here.
    if (m_image == nullptr)
        m_image = std::make_shared<QImage>();
    return *m_image;
}
