#include "platform/kit/Image.h"

#include "platform/kit/Bundle.h"

namespace {

const QImage& emptyImage()
{
    static const QImage empty;
    return empty;
}

Size sizeOf(const QImage& image)
{
    return {static_cast<float>(image.width()), static_cast<float>(image.height())};
}

} // namespace

Image::Image(QImage image) : m_image(std::make_shared<QImage>(std::move(image)))
{
}

Image Image::named(const QString& name)
{
    const QString file = name.endsWith(".png") ? name : name + ".png";
    return fromFile(Bundle::resourcePath() + '/' + file);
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
    if (m_image == nullptr)
        m_image = std::make_shared<QImage>();
    return *m_image;
}
