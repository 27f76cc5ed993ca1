/*
 * Paints skin images into a canvas whose y axis points up, and shortens text to a width. makeImage
 * cuts a skin at two splitters, copies its four corners into a picture of the requested size and
 * lets drawBltImage repeat thin strips between them over a plain centre.
 * drawBltCornerThenStretchImage blends that picture onto the caller's canvas. The text half
 * measures ever shorter candidates until one fits.
 */
#include "ui/skin/XLDrawFunc.h"

#include "platform/kit/ImageCanvas.h"
#include "ui/skin/ParagraphStyle.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>

namespace XLDrawFunc {

namespace {

bool usable(const Image& image, float width, float height)
{
    if (!image.isValid() || width == 0 || height == 0)
        return false;
    const Size size = image.size();
    return size.width > 0 && size.height > 0;
}

Rect wholeImage(const Image& image)
{
    return Rect(0, 0, image.size().width, image.size().height);
}

// A one-point strip copied out of the skin into a transparent image of its own; none when it is empty.
Image cutStrip(const Image& skin, const Rect& source)
{
    Image strip = Image::withSize(source.size);
    if (!strip.isValid())
        return strip;
    ImageCanvas canvas(strip);
    canvas.drawImage(skin, Rect(0, 0, source.width(), source.height()), source, CompositeOp::Copy);
    return strip;
}

QColor pixelAt(const Image& image, int column, int row)
{
    // The point's first pixel, whatever the image's density.
    const QImage& pixels = image.qimage();
    const qreal scale = pixels.devicePixelRatio();
    const int x = static_cast<int>(column * scale);
    const int y = pixels.height() - static_cast<int>((row + 1) * scale);
    if (!pixels.valid(x, y))
        return QColor(0, 0, 0, 0);
    return pixels.pixelColor(x, y);
}

// Brings a splitter into the image: with an extent of 30, -5 becomes 25, 45 becomes 29, 0 becomes
// 1, and 30 stays. The extent must be above zero or the loop would not end for a negative
// splitter. The minimum of 1 keeps the row at splitter - 1 inside the image when makeImage cuts
// its side strips.
qint32 normalised(qint32 splitter, float extent)
{
    while (splitter < 0)
        splitter = static_cast<qint32>(static_cast<float>(splitter) + extent);
    if (static_cast<float>(splitter) > extent)
        splitter = static_cast<qint32>(extent - 1);
    if (splitter == 0)
        splitter = 1;
    return splitter;
}

const QString& ellipsis()
{
    static const QString shared = QStringLiteral("...");
    return shared;
}

} // namespace

void drawBltImage(Canvas& canvas, const Image& image, const Rect& dest)
{
    if (!usable(image, dest.width(), dest.height()))
        return;
    const float iw = image.size().width;
    const float ih = image.size().height;
    const Rect source = wholeImage(image);
    // For a 30 x 20 image in a 70 x 50 rectangle at the origin, columns start at 0, 30 and 60 and
    // rows at 30, 10 and -10.
    for (float cx = dest.minX(); cx < dest.maxX(); cx += iw) {
        for (float cy = dest.maxY() - ih; cy > dest.minY() - ih; cy -= ih)
            canvas.drawImage(image, Rect(cx, cy, iw, ih), source, CompositeOp::SourceOver);
    }
}

void drawStretchImage(Canvas& canvas, const Image& image, const Rect& dest)
{
    if (!usable(image, dest.width(), dest.height()))
        return;
    canvas.drawImage(image, dest, wholeImage(image), CompositeOp::SourceOver);
}

Image makeImage(const Image& image, float width, float height, qint32 splitterHorizontal, qint32 splitterVertical)
{
    if (!usable(image, width, height))
        return Image();
    const float W = image.size().width;
    const float H = image.size().height;
    // splitterHorizontal counts up from the bottom, splitterVertical from the left. A 30 x 40 skin
    // with both at 10 gives T = 30 and R = 20; in a 100 x 80 result the upper corners then begin
    // at topY = 50 and the right ones at rightX = 80.
    const qint32 a = normalised(splitterHorizontal, H);
    const qint32 b = normalised(splitterVertical, W);
    const float fa = static_cast<float>(a);
    const float fb = static_cast<float>(b);
    const float T = H - fa;
    const float R = W - fb;
    const float topY = height - T;
    const float rightX = width - R;

    // The side strips are the row just under the horizontal splitter, the top and bottom strips
    // the column just right of the vertical one. Each needs an image of its own because
    // drawBltImage repeats whole images.
    const Image leftStrip = cutStrip(image, Rect(0, fa - 1, fb, 1));
    const Image topStrip = cutStrip(image, Rect(fb, fa, 1, T));
    const Image rightStrip = cutStrip(image, Rect(fb, fa - 1, R, 1));
    const Image bottomStrip = cutStrip(image, Rect(fb, 0, 1, fa));
    const Color centre(pixelAt(image, b, a));

    Image result = Image::withSize(Size{width, height});
    if (!result.isValid())
        return result;
    ImageCanvas canvas(result);
    // Covers the whole result, so it must come before the corners and strips.
    canvas.fillRect(Rect(0, 0, width, height), centre, CompositeOp::Copy);

    // Copy, not blend: transparent corner pixels (rounding, shadow) must stay transparent.
    canvas.drawImage(image, Rect(0, topY, fb, T), Rect(0, fa, fb, T), CompositeOp::Copy);
    canvas.drawImage(image, Rect(rightX, topY, R, T), Rect(fb, fa, R, T), CompositeOp::Copy);
    canvas.drawImage(image, Rect(0, 0, fb, fa), Rect(0, 0, fb, fa), CompositeOp::Copy);
    canvas.drawImage(image, Rect(rightX, 0, R, fa), Rect(fb, 0, R, fa), CompositeOp::Copy);

    drawBltImage(canvas, leftStrip, Rect(0, fa, fb, topY - fa));
    drawBltImage(canvas, topStrip, Rect(fb, topY, rightX - fb, T));
    drawBltImage(canvas, rightStrip, Rect(rightX, fa, R, topY - fa));
    drawBltImage(canvas, bottomStrip, Rect(fb, 0, rightX - fb, fa));
    return result;
}

void drawBltCornerThenStretchImage(Canvas& canvas, const Image& image, const Rect& dest, qint32 splitterHorizontal,
                                   qint32 splitterVertical)
{
    const Image composed = makeImage(image, dest.width(), dest.height(), splitterHorizontal, splitterVertical);
    if (!composed.isValid())
        return;
    canvas.drawImage(composed, dest, wholeImage(composed), CompositeOp::SourceOver);
}

float measureText(const QString& text, const AttributedString::Attributes& attributes)
{
    const QVariant font = attributes.value(AttributedString::FontAttributeName);
    const QFont chosen = font.metaType() == QMetaType::fromType<QFont>() ? font.value<QFont>() : QApplication::font();
    return static_cast<float>(QFontMetricsF(chosen).horizontalAdvance(text));
}

QString stringByTruncatingStringWithAttributesForWidth(const QString& string, const AttributedString& attributes,
                                                       float width, qint32 mode, const TextMeasure& measure)
{
    if (string.isEmpty())
        return string;
    const TextMeasure& measureWith = measure ? measure : TextMeasure(measureText);
    const AttributedString::Attributes attrs = attributes.attributesAtIndex(0);
    float measured = measureWith(string, attrs);
    if (width >= measured)
        return string;

    const qint32 length = static_cast<qint32>(string.length());
    qint32 len = 1;
    const bool tail = mode == static_cast<qint32>(LineBreakMode::TruncateTail);
    const bool head = mode == static_cast<qint32>(LineBreakMode::TruncateHead);
    qint32 loc = tail ? length - 1 : head ? 0 : length / 2;
    QString candidate;
    // Each round cuts len characters at loc from the original string. For "abcdefgh" the tail mode
    // tries "abcdefg..." then "abcdef...", the head mode "...bcdefgh" then "...cdefgh", and the
    // middle mode "abcd...fgh", "abc...fgh", "abc...gh", widening left and right in turn.
    while (measured > width) {
        // Tail and middle modes keep at least two leading characters; failing that, the bare dots
        // are returned, even if they are wider than the width.
        if (!head && (loc == 0 || loc == 1))
            return ellipsis();
        candidate = string;
        candidate.replace(loc, len, ellipsis());
        measured = measureWith(candidate, attrs);
        ++len;
        if (tail || (!head && len % 2 == 0))
            --loc;
        if (loc + len > length)
            return ellipsis();
    }
    return candidate;
}

} // namespace XLDrawFunc
