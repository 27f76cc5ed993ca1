#include "platform/kit/Image.h"

#include "platform/kit/Bundle.h"
#include "platform/kit/ImagePreload.h"

#include <QGuiApplication>
#include <QImageReader>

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

// Premultiplied in place, on this thread. QImage's own conversion splits a large image over Qt's image thread
// pool, and starting that pool costs the window's start more threads, time and memory than the work itself.
QImage premultiplied(QImage image)
{
    if (image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    if (image.format() != QImage::Format_ARGB32)
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qPremultiply(line[x]);
    }
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace

Image::Image(QImage image) : m_image(std::make_shared<QImage>(std::move(image)))
{
}

Image Image::named(const QString& name)
{
    if (std::optional<Image> preloaded = ImagePreload::take(name))
        return *preloaded;
    return decodeNamed(name, screenWantsSharpImages());
}

Image Image::decodeNamed(const QString& name, bool sharp)
{
    const QString base = Bundle::resourcePath() + '/' + (name.endsWith(".png") ? name.chopped(4) : name);
    if (sharp) {
        Image sharpImage = fromFile(base + "@2x.png");
        if (sharpImage.isValid()) {
            sharpImage.m_image->setDevicePixelRatio(2.0);
            return sharpImage;
        }
    }
    return fromFile(base + ".png");
}

bool Image::screenWantsSharpImages()
{
    return qGuiApp != nullptr && qGuiApp->devicePixelRatio() >= 1.5;
}

Image Image::fromFile(const QString& path)
{
    if (path.isEmpty())
        return Image();
    QImageReader reader(path);
    // A .png is read as one without asking Qt's image plugins first: probing the content loads every plugin,
    // and the JPEG one its library, for nothing.
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        reader.setFormat("png");
        reader.setAutoDetectImageFormat(false);
    }
    QImage image = reader.read();
    if (image.isNull())
        return Image();
    return Image(premultiplied(std::move(image)));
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
