/*
 * Lays out and paints the image handles and the play marker over what the base Slider has already
 * drawn, since drawItem runs last in its drawRect. handleImageRegion decides a handle's place for
 * both sides: the draw methods here use it, and the base class's grabHandle tests presses against
 * it, so picture and grab area move together. A slider read from an archive takes its flags from
 * there and not from the public constructor.
 */
#include "ui/slider/EditClipSlider.h"

#include <algorithm>

namespace {

// The handles stand this far above the bottom edge, overlapping the bar's lower edge.
constexpr float HandleLift = 3.0f;
// The marker's foot reaches this far down into the bar.
constexpr float MarkerDrop = 5.0f;

} // namespace

EditClipSlider::EditClipSlider(const Rect& frame, QWidget* parent) : Slider(frame, parent)
{
    setCanEdit(true);
    setUseCursor(false);
    setCanDraggedSelection(true);
    setShowDraggedImage(true);
}

EditClipSlider::EditClipSlider(Unarchived unarchived) : Slider(unarchived, nullptr)
{
}

std::unique_ptr<EditClipSlider> EditClipSlider::initWithCoder(Coder& coder)
{
    std::unique_ptr<EditClipSlider> slider(new EditClipSlider(Unarchived{}));
    if (!slider->initFromCoder(coder))
        return nullptr;
    return slider;
}

void EditClipSlider::drawItem(Canvas& canvas)
{
    const float y = 0.0f;
    drawLeftTriangleByPosition(canvas, y);
    drawRightTriangleByPosition(canvas, y);
    drawUpperCursor(canvas);
}

// The start image ends at its edge's pixel and the end image begins there: in a view 508 wide over
// 500 seconds, a selection of 100 to 300 with images 10 wide gives x 94 and x 304.
Rect EditClipSlider::handleImageRegion(DragAction handle) const
{
    const bool start = handle == DragActionStart;
    const Image& image = start ? imageLeftTriangle() : imageRightTriangle();
    if (!image.isValid() || !showDraggedImage() || (handle != DragActionStart && handle != DragActionEnd))
        return Rect();
    const Size size = image.size();
    float x = 0.0f;
    if (start) {
        x = std::max(convertTimesToPixels(selectionRangeStartPosition()) - size.width, 0.0f);
    } else {
        x = convertTimesToPixels(selectionRangeEndPosition());
        if (x > boundsWidth() - size.width)
            x = boundsWidth() - size.width;
    }
    return Rect(x, HandleLift, size.width, size.height);
}

void EditClipSlider::drawLeftTriangleByPosition(Canvas& canvas, float y)
{
    const Rect where = handleImageRegion(DragActionStart);
    if (where.width() > 0.0f)
        drawWholeImage(canvas, imageLeftTriangle(), Rect(where.minX(), y + HandleLift, where.width(), where.height()));
}

void EditClipSlider::drawRightTriangleByPosition(Canvas& canvas, float y)
{
    const Rect where = handleImageRegion(DragActionEnd);
    if (where.width() > 0.0f)
        drawWholeImage(canvas, imageRightTriangle(), Rect(where.minX(), y + HandleLift, where.width(), where.height()));
}

void EditClipSlider::drawUpperCursor(Canvas& canvas)
{
    const Image& marker = imageUpperCursor();
    if (!marker.isValid() || imageBackground().isNull() || imageLeftTriangle().isNull() ||
        imageRightTriangle().isNull())
        return;
    const Size size = marker.size();
    float x = convertTimesToPixels(currentPosition()) - 0.5f * size.width;
    if (x < 0.0f)
        x = 0.0f;
    else if (x > boundsWidth() - size.width)
        x = boundsWidth() - size.width;
    // The marker stands on the bar, which itself stands on the handle images: a bar 20 high and
    // handles 15 high give 35, less MarkerDrop, so 30.
    float y = barHeight();
    if (showDraggedImage())
        y += imageLeftTriangle().size().height;
    y -= MarkerDrop;
    drawWholeImage(canvas, marker, Rect(x, y, size.width, size.height));
}
