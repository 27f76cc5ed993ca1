/*
 * Checks where, in which order and in which colours a slider draws its layers. The recording tests
 * run drawRect or a single drawing method against a canvas that notes each operation, then compare
 * destinations and source rectangles with values worked out by hand. Two further tests render
 * through the widget itself and read pixels back, which also covers the way from the paint event
 * to the image. Expected positions are y-up, with the origin at the bottom left.
 */
#include "platform/kit/Bundle.h"
#include "platform/kit/KeyedCoder.h"
#include "tests/support/PrintTo.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/ui/slider/SliderTestSupport.h"
#include "ui/slider/EditClipSlider.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace slidertest;

namespace {

using Op = RecordingCanvas::Operation;

// 264 points wide over 128 seconds, so a time t lies at x = 2t + 4 exactly.
constexpr float Width = 264;
constexpr float Height = 40;
// With 4 points free at each end, 256 points for 128 seconds make 2 points a second. Expected
// positions then come out as exact floats, which the plain equality checks need: 20 s lies at x =
// 44, 50 s at 104.
constexpr float Duration = 128;

struct Skin {
    Image hole = solidImage(16, 16, Qt::magenta);
    Image bar = solidImage(50, 10, Qt::gray);
    Image band = solidImage(320, 6, Qt::yellow);
    Image marker = solidImage(10, 12, Qt::green);
    Image left = solidImage(14, 8, Qt::red);
    Image right = solidImage(14, 8, Qt::blue);
    Image cursor = solidImage(8, 16, Qt::black);

    void giveTo(Slider& slider) const
    {
        slider.setImageHoleBackground(hole);
        slider.setImageBackground(bar);
        slider.setImageForeground(band);
        slider.setImageUpperCursor(marker);
        slider.setImageLeftTriangle(left);
        slider.setImageRightTriangle(right);
    }
};

std::vector<Op> drawsOf(const RecordingCanvas& canvas, const Image& image)
{
    std::vector<Op> draws;
    for (const Op& op : canvas.operations(RecordingCanvas::Kind::DrawImage)) {
        if (op.image.isSameImage(image))
            draws.push_back(op);
    }
    return draws;
}

// The one destination `image` was drawn into, or none when it was not drawn.
std::optional<Rect> drawnAt(const RecordingCanvas& canvas, const Image& image)
{
    // An image drawn twice also gives none, so a repeated layer fails wherever a rectangle is
    // expected. Blend mode and opacity are checked on the way, which lets the tables list
    // rectangles alone.
    const std::vector<Op> draws = drawsOf(canvas, image);
    if (draws.size() != 1)
        return std::nullopt;
    EXPECT_EQ(draws[0].op, CompositeOp::SourceOver);
    EXPECT_EQ(draws[0].fraction, 1.0f);
    return draws[0].dest;
}

RecordingCanvas recorded(Slider& slider)
{
    RecordingCanvas canvas(Size{Width, Height});
    slider.drawRect(canvas, Rect(0, 0, Width, Height));
    return canvas;
}

TEST(SliderDrawing, ClipSliderLayersTable)
{
    // An empty optional means that the image must not be drawn; an empty tweak leaves the slider
    // as set up.
    struct Case {
        const char* what;
        float start;
        float end;
        float cursor;
        std::function<void(EditClipSlider&)> tweak;
        // Spans the full width and stands on a strip as tall as the handles: y = 8, or 0 when
        // handle images are switched off. One missing handle leaves the strip in place.
        Rect bar;
        // Runs from the middle of the left handle to the middle of the right one: for 20 to 50 s
        // from 30 + 7 = 37 to 104 + 7 = 111, so 74 wide. With the left image missing it begins at
        // the start itself, x = 44. Its y is a quarter of the bar up, less one: 8 + 2.5 - 1 = 9.5.
        std::optional<Rect> band;
        // The left handle ends at the start and the right one begins at the end: 44 - 14 = 30, and
        // 104. At 0 and 128 s they would stick out of the slider, so they are held at x = 0 and
        // 264 - 14 = 250.
        std::optional<Rect> left;
        std::optional<Rect> right;
        // Centred on the cursor and held inside the slider: 132 - 5 = 127 at 64 s, but 0 instead
        // of -1 at 0 s and 254 instead of 255 at 128 s. Its y is bar plus strip less 5, so 10 + 8
        // - 5 = 13.
        std::optional<Rect> marker;
    };
    const Skin skin;
    const Case cases[] = {
        {"whole timeline", 0, 128, 0, nullptr, Rect(0, 8, 264, 10), Rect(7, 9.5f, 250, 6), Rect(0, 3, 14, 8),
         Rect(250, 3, 14, 8), Rect(0, 13, 10, 12)},
        {"inner clip, cursor at the end", 20, 50, 128, nullptr, Rect(0, 8, 264, 10), Rect(37, 9.5f, 74, 6),
         Rect(30, 3, 14, 8), Rect(104, 3, 14, 8), Rect(254, 13, 10, 12)},
        {"cursor mid-way", 20, 50, 64, nullptr, Rect(0, 8, 264, 10), Rect(37, 9.5f, 74, 6), Rect(30, 3, 14, 8),
         Rect(104, 3, 14, 8), Rect(127, 13, 10, 12)},
        {"no handle images shown", 20, 50, 64, [](EditClipSlider& s) { s.setShowDraggedImage(false); },
         Rect(0, 0, 264, 10), Rect(37, 1.5f, 74, 6), std::nullopt, std::nullopt, Rect(127, 5, 10, 12)},
        {"left handle missing", 20, 50, 64, [](EditClipSlider& s) { s.setImageLeftTriangle(Image()); },
         Rect(0, 8, 264, 10), Rect(44, 9.5f, 67, 6), std::nullopt, Rect(104, 3, 14, 8), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditClipSlider slider(Rect(0, 0, Width, Height));
        skin.giveTo(slider);
        setState(slider, Duration, c.start, c.end, c.cursor);
        if (c.tweak)
            c.tweak(slider);
        const RecordingCanvas canvas = recorded(slider);
        EXPECT_EQ(drawnAt(canvas, skin.bar), c.bar);
        EXPECT_EQ(drawsOf(canvas, skin.bar)[0].source, Rect(0, 0, 50, 10));
        EXPECT_EQ(drawnAt(canvas, skin.band), c.band);
        if (c.band) {
            // The source is as wide as the destination and starts 2 points in, so the band is cut
            // to length, not stretched like the bar, whose 50 points are spread over 264.
            EXPECT_EQ(drawsOf(canvas, skin.band)[0].source, Rect(2, 0, c.band->width(), 6));
        }
        EXPECT_EQ(drawnAt(canvas, skin.left), c.left);
        EXPECT_EQ(drawnAt(canvas, skin.right), c.right);
        EXPECT_EQ(drawnAt(canvas, skin.marker), c.marker);
    }
}

TEST(SliderDrawing, LayersComeInOrderOverATiledBackdrop)
{
    const Skin skin;
    EditClipSlider slider(Rect(0, 0, Width, Height));
    skin.giveTo(slider);
    setState(slider, Duration, 20, 50, 64);
    const RecordingCanvas canvas = recorded(slider);
    const std::vector<Op>& ops = canvas.operations();
    // 17 columns (0 .. 256) by 3 rows (tops at 40, 24, 8) of 16-point tiles, aligned with the top-left corner.
    const std::vector<Op> tiles = drawsOf(canvas, skin.hole);
    ASSERT_EQ(tiles.size(), 51u);
    // Tiles run down a column before the next column begins, so index 2 is the lowest tile of the
    // first column. The last row and column hang over the edges, down to y = -8 and out to x =
    // 272.
    EXPECT_EQ(tiles.front().dest, Rect(0, 24, 16, 16));
    EXPECT_EQ(tiles[2].dest, Rect(0, -8, 16, 16));
    EXPECT_EQ(tiles.back().dest, Rect(256, -8, 16, 16));
    ASSERT_EQ(ops.size(), tiles.size() + 5);
    const Image order[] = {skin.bar, skin.band, skin.left, skin.right, skin.marker};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(ops[tiles.size() + i].image.isSameImage(order[i])) << i;
}

TEST(SliderDrawing, PlainSliderBandAndCursorTable)
{
    // Here the band shows the played part: it starts at x = 0 and ends at 2t + 4, so 10 s give 24,
    // and the selection of 0 to 100 has no say. A cursor image taller than the bar lifts the bar
    // by half the difference, (16 - 10) / 2 = 3; a shorter one leaves it at 0.
    struct Case {
        const char* what;
        float cursor;
        // In volume mode the whole band image is scaled into the rectangle, 320 x 20 into 132 x 10
        // half way; otherwise a piece is cut out from x = 2.
        bool volume;
        int cursorHeight;
        Rect bar;
        Rect band;
        Rect bandSource;
        // Centred on the cursor time, 24 - 4 = 20 at 10 s, and held within the 262-point bar at
        // the end, 262 - 8 = 254.
        std::optional<Rect> cursorRect;
    };
    const Case cases[] = {
        {"played part at 0", 0, false, 0, Rect(0, 0, 262, 10), Rect(0, 2.5f, 4, 6), Rect(2, 0, 4, 6), std::nullopt},
        {"volume band half way", 64, true, 0, Rect(0, 0, 262, 10), Rect(0, 2.5f, 132, 10), Rect(0, 0, 320, 20),
         std::nullopt},
        {"tall cursor at the end", 128, false, 16, Rect(0, 3, 262, 10), Rect(0, 5.5f, 260, 6), Rect(2, 0, 260, 6),
         Rect(254, 1, 8, 16)},
        {"short cursor", 10, false, 6, Rect(0, 0, 262, 10), Rect(0, 2.5f, 24, 6), Rect(2, 0, 24, 6), Rect(20, 3, 8, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Slider slider(Rect(0, 0, Width, Height));
        const Image bar = solidImage(50, 10, Qt::gray);
        const Image band = solidImage(320, c.volume ? 20 : 6, Qt::yellow);
        const Image cursor = solidImage(8, c.cursorHeight > 0 ? c.cursorHeight : 1, Qt::black);
        slider.setImageBackground(bar);
        slider.setImageForeground(band);
        if (c.cursorHeight > 0)
            slider.setImageCursor(cursor);
        slider.setIsVolumeSlider(c.volume);
        setState(slider, Duration, 0, 100, c.cursor);
        const RecordingCanvas canvas = recorded(slider);
        EXPECT_EQ(drawnAt(canvas, bar), c.bar);
        EXPECT_EQ(drawnAt(canvas, band), c.band);
        EXPECT_EQ(drawsOf(canvas, band)[0].source, c.bandSource);
        EXPECT_EQ(drawnAt(canvas, cursor), c.cursorRect);
        slider.setUseCursor(false);
        EXPECT_EQ(drawnAt(recorded(slider), bar)->width(), Width);
    }
}

TEST(SliderDrawing, BackdropWithoutImageDependsOnTheWindow)
{
    Slider alone(Rect(0, 0, Width, Height));
    QWidget window;
    // Declared after its parent so that it is destroyed first; the other way round, the parent
    // would delete an object on the stack.
    Slider inside(Rect(0, 0, Width, Height), &window);
    const QColor expected[] = {Color::whiteColor()->rgba(), Color::controlColor()->rgba()};
    Slider* sliders[] = {&alone, &inside};
    for (int i = 0; i < 2; ++i) {
        const std::vector<Op> fills = recorded(*sliders[i]).operations(RecordingCanvas::Kind::FillRect);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].dest, Rect(0, 0, Width, Height));
        EXPECT_EQ(fills[0].color, expected[i]);
        EXPECT_EQ(fills[0].op, CompositeOp::Copy);
    }
}

// dragAction and imageSelection have no setters; an archive is the public way to give them values.
std::unique_ptr<Slider> decodedWith(const Slider& source, qint32 dragAction, const Image& selection)
{
    KeyedCoder coder;
    source.encodeWithCoder(coder);
    coder.encodeInt32(dragAction, "dragAction");
    coder.encodeObject(selection, "imageSelection");
    KeyedCoder decoder(coder.data());
    return Slider::initWithCoder(decoder);
}

TEST(SliderDrawing, VectorHandlesSelectionImageAndSplitLine)
{
    Slider source(Rect(0, 0, Width, Height));
    setState(source, Duration, 20, 50, 64);
    const Image selection = solidImage(30, 4, Qt::cyan);
    const QColor plainFill = QColor::fromRgbF(230 / 255.0f, 230 / 255.0f, 230 / 255.0f);
    const QColor plainStroke = QColor::fromRgbF(97 / 255.0f, 97 / 255.0f, 97 / 255.0f);
    for (qint32 action : {DragActionNone, DragActionStart, DragActionEnd}) {
        SCOPED_TRACE(action);
        std::unique_ptr<Slider> slider = decodedWith(source, action, selection);
        ASSERT_NE(slider, nullptr);
        RecordingCanvas canvas(Size{Width, Height});
        slider->drawItem(canvas);
        EXPECT_TRUE(canvas.operations().empty());
        slider->drawLeftTriangleByPosition(canvas, 20);
        slider->drawRightTriangleByPosition(canvas, 20);
        const std::vector<Op>& ops = canvas.operations();
        ASSERT_EQ(ops.size(), 4u);
        // The upright edge stands one point outside the selection, x = 44 - 1 = 43, and the foot
        // reaches 10 further out. The 20 passed in is the top; the base is 11 lower. The right
        // handle mirrors this from 104 + 1 = 105.
        Path left;
        left.moveTo({43, 20});
        left.lineTo({43, 9});
        left.lineTo({33, 9});
        left.closePath();
        Path right;
        right.moveTo({105, 20});
        right.lineTo({105, 9});
        right.lineTo({115, 9});
        right.closePath();
        EXPECT_EQ(ops[0].kind, RecordingCanvas::Kind::FillPath);
        EXPECT_EQ(ops[0].path, left);
        EXPECT_EQ(ops[1].kind, RecordingCanvas::Kind::StrokePath);
        EXPECT_EQ(ops[1].lineWidth, 0.8f);
        EXPECT_EQ(ops[3].path, right);
        EXPECT_EQ(ops[3].lineWidth, 1.0f);
        const bool leftLit = action == DragActionStart;
        const bool rightLit = action == DragActionEnd;
        EXPECT_EQ(ops[0].color, leftLit ? QColor::fromRgbF(118 / 255.0f, 185 / 255.0f, 253 / 255.0f) : plainFill);
        EXPECT_EQ(ops[1].color, leftLit ? QColor::fromRgbF(25 / 255.0f, 91 / 255.0f, 156 / 255.0f) : plainStroke);
        EXPECT_EQ(ops[2].color, rightLit ? QColor::fromRgbF(118 / 255.0f, 185 / 255.0f, 253 / 255.0f) : plainFill);
        EXPECT_EQ(ops[3].color, rightLit ? QColor::fromRgbF(25 / 255.0f, 91 / 255.0f, 156 / 255.0f) : plainStroke);
    }

    std::unique_ptr<Slider> slider = decodedWith(source, DragActionNone, selection);
    RecordingCanvas canvas(Size{Width, Height});
    slider->drawSelectionRange(canvas);
    ASSERT_EQ(canvas.operations().size(), 1u);
    EXPECT_EQ(canvas.operations()[0].dest, Rect(44, 31, 60, 4));
    EXPECT_EQ(canvas.operations()[0].source, Rect(0, 0, 30, 4));
    EXPECT_EQ(canvas.operations()[0].op, CompositeOp::Copy);

    canvas.clear();
    // 20.7 less the two one-point lines is 18.7, and the fraction is dropped, not rounded.
    EXPECT_EQ(slider->drawSplitLineByPosition(canvas, 20.7f), 18);
    const std::vector<Op> lines = canvas.operations(RecordingCanvas::Kind::StrokePath);
    ASSERT_EQ(lines.size(), 2u);
    const float ys[] = {20.7f - 1.0f, 20.7f - 2.0f};
    const int greys[] = {102, 222};
    for (int i = 0; i < 2; ++i) {
        Path line;
        line.moveTo({0, ys[i]});
        line.lineTo({Width, ys[i]});
        EXPECT_EQ(lines[i].path, line);
        EXPECT_EQ(lines[i].lineWidth, 1.0f);
        EXPECT_EQ(lines[i].color, QColor::fromRgbF(greys[i] / 255.0f, greys[i] / 255.0f, greys[i] / 255.0f));
    }
}

// A y-up point of a rendered widget or of an image.
QColor pixelAt(const QImage& image, int x, int y)
{
    // Image rows count from the top, so for a height of 40 the point y = 38 is row 1.
    return image.pixelColor(x, image.height() - 1 - y);
}

TEST(SliderDrawing, PaintEventRendersTheLayers)
{
    const Skin skin;
    EditClipSlider slider(Rect(0, 0, Width, Height));
    skin.giveTo(slider);
    setState(slider, Duration, 20, 50, 64);
    const QImage image = slider.grab().toImage();
    ASSERT_EQ(image.size(), QSize(264, 40));
    struct Probe {
        int x;
        int y;
        QColor color;
    };
    const Probe probes[] = {{5, 38, Qt::magenta}, {200, 17, Qt::gray},  {60, 12, Qt::yellow}, {35, 5, Qt::red},
                            {110, 5, Qt::blue},   {130, 20, Qt::green}, {200, 1, Qt::magenta}};
    for (const Probe& p : probes)
        EXPECT_EQ(pixelAt(image, p.x, p.y), p.color) << p.x << ", " << p.y;
}

// Where an opaque pixel of a skin image lands on top, the rendered pixel is exactly that pixel.
int expectSkinPixels(const QImage& rendered, const Image& skin, int atX, int atY, Rect within)
{
    // Counts the pixels compared, so that a caller can tell a match from a loop that skipped them
    // all.
    int checked = 0;
    const QImage& pixels = skin.qimage();
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QColor color = pixelAt(pixels, x, y);
            const Point at{float(atX + x), float(atY + y)};
            // Translucent pixels blend with the layer beneath, and pixels outside the given
            // rectangle may be covered, so neither kind has a colour known beforehand.
            if (color.alpha() != 255 || !pointInRect(at, within))
                continue;
            EXPECT_EQ(pixelAt(rendered, atX + x, atY + y), color) << "at " << atX + x << ", " << atY + y;
            ++checked;
        }
    }
    return checked;
}

TEST(SliderDrawing, RealSkinRendersWhereTheLayoutSays)
{
    // The order matters, since the test refers to the images by index: backdrop, bar, band,
    // marker, left handle, right handle.
    const QString names[] = {"bg_time", "time_bg", "time", "TimeTick", "starttick_left", "starttick_right"};
    std::vector<Image> images;
    for (const QString& name : names) {
        images.push_back(Image::named(name));
        if (!images.back().isValid())
            GTEST_SKIP() << "skin image missing: " << name.toStdString();
    }
    EditClipSlider slider(Rect(0, 0, Width, 60));
    slider.setImageHoleBackground(images[0]);
    slider.setImageBackground(images[1]);
    slider.setImageForeground(images[2]);
    slider.setImageUpperCursor(images[3]);
    slider.setImageLeftTriangle(images[4]);
    slider.setImageRightTriangle(images[5]);
    setState(slider, Duration, 20, 50, 64);
    const QImage rendered = slider.grab().toImage();

    const int strip = int(images[4].size().height);
    const int bar = int(images[1].size().height);
    const int markerWidth = int(images[3].size().width);
    const int markerY = bar + strip - 5;
    const int markerTop = markerY + int(images[3].size().height);
    const Rect everywhere(0, 0, Width, 60);
    // Handles at x = px(start) - width and px(end), 3 points up; nothing is drawn over them away from the marker.
    const int handles = expectSkinPixels(rendered, images[4], 44 - int(images[4].size().width), 3, everywhere) +
                        expectSkinPixels(rendered, images[5], 104, 3, everywhere);
    const int marker = expectSkinPixels(rendered, images[3], 132 - markerWidth / 2, markerY, everywhere);
    // The band from x = px(start) - 7, a quarter bar up less one, showing its source from x = 2; clear of the
    // handles and the marker between x 60 and 100.
    const int bandY = strip + bar / 4 - 1;
    // Source x = 2 lands on x = 37, so the image as a whole would begin at 35. The rectangle
    // starts at the handles' top edge, strip + 3.
    const int band = expectSkinPixels(rendered, images[2], 37 - 2, bandY, Rect(60, float(strip + 3), 40, 60));
    // The backdrop's tiles hang from the top edge; above the marker nothing covers them.
    const int tile = int(images[0].size().height);
    int backdrop = 0;
    for (int x = 0; x < Width; x += int(images[0].size().width))
        backdrop += expectSkinPixels(rendered, images[0], x, 60 - tile, Rect(0, float(markerTop), Width, 60));
    // Guards against passing without a comparison. Band and backdrop count together, so opaque
    // pixels in either will do.
    EXPECT_GT(handles, 0);
    EXPECT_GT(marker, 0);
    EXPECT_GT(band + backdrop, 0);
}

} // namespace
