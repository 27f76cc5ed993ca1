#pragma once

#include "ui/slider/Slider.h"

#include <memory>

// The main window's clip slider: an editable selection dragged by two image handles below the bar, and an
// image marker above the bar for the play cursor.
class EditClipSlider : public Slider
{
    Q_OBJECT

public:
    explicit EditClipSlider(const Rect& frame = Rect(), QWidget* parent = nullptr);

    static std::unique_ptr<EditClipSlider> initWithCoder(Coder& coder);

    void drawItem(Canvas& canvas) override;
    void drawLeftTriangleByPosition(Canvas& canvas, float y) override;
    void drawRightTriangleByPosition(Canvas& canvas, float y) override;
    void drawUpperCursor(Canvas& canvas);
    // Where a handle's image is drawn: its right edge on the start, its left edge on the end, kept in the view.
    Rect handleImageRegion(DragAction handle) const override;

private:
    explicit EditClipSlider(Unarchived unarchived);
};
