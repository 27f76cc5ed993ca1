#pragma once

#include "platform/kit/Geometry.h"

#include <QImage>
#include <QString>

#include <memory>

// A shared image: copies refer to the same pixels, and drawing into one (ImageCanvas) is seen by every
// holder. Sizes are in points: one pixel per point, or two for an image of the sharp (@2x) set.
class Image
{
public:
    Image() = default;
    explicit Image(QImage image);

    // "name" or "name.png" from the application's resource folder; "name@2x.png" instead, where there is one,
    // on a screen of twice the density.
    static Image named(const QString& name);
    // The same, decoded now on the calling thread, from the sharp set where asked and there is one.
    static Image decodeNamed(const QString& name, bool sharp);
    // A screen of twice the density (or more) draws the skin from its @2x images where there are some.
    static bool screenWantsSharpImages();
    static Image fromFile(const QString& path);
    // A fully transparent image of the given size.
    static Image withSize(Size size);

    bool isValid() const;
    explicit operator bool() const { return isValid(); }
    Size size() const;
    bool isSameImage(const Image& other) const { return m_image == other.m_image; }
    bool isNull() const { return m_image == nullptr; }

    const QImage& qimage() const;
    QImage& mutableQImage();

private:
    std::shared_ptr<QImage> m_image;
};
