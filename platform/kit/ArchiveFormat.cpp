/*
 * Turns an archived object into a tag byte followed by its payload, and back. writeObject picks
 * the layout from the variant's alternative and readObject from the tag, so each writing branch
 * and its reading branch must keep the same fields in the same order. An absent object and a null
 * colour both write just the None tag and read back as no object.
 */
#include "platform/kit/ArchiveFormat.h"

#include <QBuffer>

namespace {

// These numbers are stored in archives, so changing one makes existing data read back wrongly.
enum Tag : quint8 { None = 0, ImageTag = 1, ColorTag = 2, TextTag = 3 };

// A sharp image keeps its pixels per point in the PNG's text, so it reads back at the size it had.
const char* const ScaleKey = "Brevallo-Scale";

QByteArray pngOf(const Image& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage pixels = image.qimage();
    if (pixels.devicePixelRatio() != 1.0)
        pixels.setText(ScaleKey, QString::number(pixels.devicePixelRatio()));
    pixels.save(&buffer, "PNG");
    return bytes;
}

Image imageFromPng(const QByteArray& bytes)
{
    QImage image;
    if (!image.loadFromData(bytes, "PNG"))
        return Image();
    bool scaled = false;
    const qreal scale = image.text(ScaleKey).toDouble(&scaled);
    QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A missing text, or a ratio outside 1 to 4, leaves the image at one pixel per point: 2 is
    // applied, 8 is ignored.
    if (scaled && scale >= 1.0 && scale <= 4.0)
        premultiplied.setDevicePixelRatio(scale);
    return Image(std::move(premultiplied));
}

void writeImage(QDataStream& stream, const Image& image)
{
    // The byte array is written even for an invalid image, because readObject takes both the flag
    // and the array before it looks at the flag.
    stream << quint8(ImageTag) << image.isValid() << (image.isValid() ? pngOf(image) : QByteArray());
}

void writeColor(QDataStream& stream, const ColorRef& color)
{
    if (color == nullptr) {
        stream << quint8(None);
        return;
    }
    stream << quint8(ColorTag) << color->rgba() << color->isPattern();
    if (color->isPattern())
        stream << pngOf(color->patternImage());
}

} // namespace

namespace ArchiveFormat {

void writeObject(QDataStream& stream, const ArchiveObject& object)
{
    if (const auto* image = std::get_if<Image>(&object))
        return writeImage(stream, *image);
    if (const auto* color = std::get_if<ColorRef>(&object))
        return writeColor(stream, *color);
    if (const auto* text = std::get_if<QString>(&object)) {
        stream << quint8(TextTag) << *text;
        return;
    }
    stream << quint8(None);
}

ArchiveObject readObject(QDataStream& stream)
{
    quint8 tag = None;
    stream >> tag;
    switch (tag) {
    case ImageTag: {
        bool valid = false;
        QByteArray png;
        stream >> valid >> png;
        return valid ? ArchiveObject(imageFromPng(png)) : ArchiveObject(Image());
    }
    case ColorTag: {
        QColor rgba;
        bool pattern = false;
        stream >> rgba >> pattern;
        if (!pattern)
            return ColorRef(std::make_shared<const Color>(rgba));
        QByteArray png;
        stream >> png;
        // The stored rgba is dropped here. If the PNG can't be read, the result is a plain
        // transparent colour, since isPattern() asks the image.
        return Color::colorWithPatternImage(imageFromPng(png));
    }
    case TextTag: {
        QString text;
        stream >> text;
        return text;
    }
    default:
        return {};
    }
}

} // namespace ArchiveFormat
