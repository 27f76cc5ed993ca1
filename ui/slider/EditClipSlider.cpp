#include "ui/slider/EditClipSlider.h"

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

void EditClipSlider::drawLeftTriangleByPosition(Canvas& canvas, float y)
{
    const Image& handle = imageLeftTriangle();
    if (!handle.isValid() || !showDraggedImage())
        return;
    const Size size = handle.size();
    float x = convertTimesToPixels(selectionRangeStartPosition()) - size.width;
    if (x < 0.0f)
        x = 0.0f;
    drawWholeImage(canvas, handle, Rect(x, y + HandleLift, size.width, size.height));
}

void EditClipSlider::drawRightTriangleByPosition(Canvas& canvas, float y)
{
    const Image& handle = imageRightTriangle();
    if (!handle.isValid() || !showDraggedImage())
        return;
    const Size size = handle.size();
    float x = convertTimesToPixels(selectionRangeEndPosition());
    if (x > boundsWidth() - size.width)
        x = boundsWidth() - size.width;
    drawWholeImage(canvas, handle, Rect(x, y + HandleLift, size.width, size.height));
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
    float y = barHeight();
    if (showDraggedImage())
        y += imageLeftTriangle().size().height;
    y -= MarkerDrop;
    drawWholeImage(canvas, marker, Rect(x, y, size.width, size.height));
}
