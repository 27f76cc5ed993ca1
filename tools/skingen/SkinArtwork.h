#pragma once

#include <QImage>
#include <QString>

#include <vector>

// Brevallo's skin: every image the program looks up by name, drawn with QPainter so the look can be
// regenerated and restyled in one place. Images are drawn y-down like any QImage, in points: one pixel per point, or
// two for the sharp set.
class SkinArtwork
{
public:
    struct Item {
        QString fileName;
        QImage image;
    };

    // Pixels per point for the images drawn from now on (default 1); a scale of 2 draws the @2x set.
    static void setScale(qreal pixelsPerPoint);
    static std::vector<Item> allImages();

    static QImage mainBackground();
    static QImage managerBackground();
    static QImage sliderBackdrop();
    static QImage sliderTrack();
    static QImage sliderBand();
    static QImage playMarker();
    static QImage rangeHandle();
    static QImage closeButton(int state);
    static QImage generateButton(bool pressed);
    static QImage stopButton(bool pressed);
    static QImage progressTrack();
    static QImage progressFill();
    static QImage appIcon(int size);
};
