#pragma once

#include "platform/kit/Canvas.h"
#include "platform/kit/Image.h"

#include <QWidget>

// The conversion progress bar: a track image and a filling revealed from the left edge, unscaled, over the
// fraction `curValue` of the width.
class Progress : public QWidget
{
    Q_OBJECT
public:
    explicit Progress(QWidget* parent = nullptr);

    // Loads "Progress Bar_bg" and "Progress Bar" from the resources and takes the track's size (0 x 0
    // without a track).
    void awakeFromNib();
    void setProgressValue(double value);
    double curValue() const { return m_curValue; }
    const Image& bgImage() const { return m_bgImage; }
    const Image& foreImage() const { return m_foreImage; }

    // Draws the whole bar; the area to redraw only limits where the pixels land.
    void drawRect(Canvas& canvas, const Rect& dirty);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The track sits this far left of and below the bar, leaving its rightmost and topmost points bare.
    static constexpr float TrackOffsetLeft = 6;
    static constexpr float TrackOffsetDown = 5;

    Image m_bgImage;
    Image m_foreImage;
    double m_curValue = 0;
};
