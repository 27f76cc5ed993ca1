#pragma once

#include "platform/kit/Canvas.h"
#include "platform/kit/Image.h"
#include "ui/skin/AttributedString.h"

#include <QString>

#include <functional>

// The skin's image drawing functions. They draw into the canvas they are given (the view being drawn, or an
// image made the destination); makeImage draws into images of its own and returns a new one.
namespace XLDrawFunc {

// Tiles the image at its own size from the rectangle's top-left corner; the last column and row overhang.
void drawBltImage(Canvas& canvas, const Image& image, const Rect& dest);
void drawStretchImage(Canvas& canvas, const Image& image, const Rect& dest);
// A new width x height image keeping the skin's four corners (transparency included), repeating one-point
// strips along the edges and filling the middle with the colour at the splitters' crossing. Invalid when
// the image or the size is unusable.
Image makeImage(const Image& image, float width, float height, qint32 splitterHorizontal, qint32 splitterVertical);
void drawBltCornerThenStretchImage(Canvas& canvas, const Image& image, const Rect& dest, qint32 splitterHorizontal,
                                   qint32 splitterVertical);

// The width a text takes when drawn with the given attributes.
using TextMeasure = std::function<float(const QString& text, const AttributedString::Attributes& attributes)>;
float measureText(const QString& text, const AttributedString::Attributes& attributes);

// Shortens `string` with "..." until it fits `width`: LineBreakMode::TruncateTail (4) cuts the tail,
// TruncateHead (3) the head, any other mode the middle. The measure defaults to the font metrics of the
// attributes' font.
QString stringByTruncatingStringWithAttributesForWidth(const QString& string, const AttributedString& attributes,
                                                       float width, qint32 mode, const TextMeasure& measure = {});

} // namespace XLDrawFunc
