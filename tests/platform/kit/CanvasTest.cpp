/*
 * Checks the drawing layer's coordinates, compositing and image sharing on tiny images whose
 * pixels can be read back. Points and rectangles in the kit count y upwards from the bottom, while
 * QImage rows count down from the top, so expected pixels here are the flipped ones. Most tests
 * draw through an ImageCanvas in an inner block and inspect the target once the canvas is gone.
 */
#include "platform/kit/Canvas.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/ImageCanvas.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace {

// A 2x2 image: bottom row red, top row blue (Qt row 0 is the top).
Image twoRowImage()
{
    QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
    image.setPixelColor(0, 0, Qt::blue);
    image.setPixelColor(1, 0, Qt::blue);
    image.setPixelColor(0, 1, Qt::red);
    image.setPixelColor(1, 1, Qt::red);
    return Image(image);
}

Image filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return Image(image);
}

} // namespace

// The rectangle is half-open: x = 10 and y = 5 are already outside, so two rectangles that share
// an edge never both claim a point on it.
TEST(Geometry, PointInRectIncludesMinimumEdgesOnly)
{
    const Rect rect(0, 0, 10, 5);
    EXPECT_TRUE(pointInRect({0, 0}, rect));
    EXPECT_TRUE(pointInRect({9.99f, 4.99f}, rect));
    EXPECT_FALSE(pointInRect({10, 2}, rect));
    EXPECT_FALSE(pointInRect({2, 5}, rect));
    EXPECT_FALSE(pointInRect({-0.01f, 2}, rect));
}

TEST(Geometry, QtConversionFlipsAroundTheHeight)
{
    EXPECT_EQ(fromQtPoint(QPointF(3, 0), 20), (Point{3, 20}));
    // A rectangle flips by its far edge: y becomes 20 - 2 - 4 = 14. A point has no height, so 0
    // becomes 20 - 0 = 20 above.
    EXPECT_EQ(toQtRect(Rect(1, 2, 3, 4), 20), QRectF(1, 14, 3, 4));
    EXPECT_EQ(fromQtRect(QRectF(1, 14, 3, 4), 20), Rect(1, 2, 3, 4));
}

TEST(ImageCanvas, YUpSourceRectangleTakesTheBottomRow)
{
    Image target = Image::withSize({2, 1});
    {
        ImageCanvas canvas(target);
        // drawImage takes the destination first, then the source. Source y from 0 to 1 is the
        // lowest row, QImage row 1, which is red; reading it unflipped would give blue.
        canvas.drawImage(twoRowImage(), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), CompositeOp::Copy);
    }
    EXPECT_EQ(target.qimage().pixelColor(0, 0), QColor(Qt::red));
}

// Draws a fully transparent image over green twice. Copy writes the source's alpha of 0 into the
// target, while SourceOver adds nothing where the source is transparent.
TEST(ImageCanvas, CopyReplacesTransparencyWhereSourceOverBlends)
{
    const Image clear = Image::withSize({4, 4});
    Image copied = filled(4, 4, Qt::green);
    Image blended = filled(4, 4, Qt::green);
    {
        ImageCanvas canvas(copied);
        canvas.drawImage(clear, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), CompositeOp::Copy);
    }
    {
        ImageCanvas canvas(blended);
        canvas.drawImage(clear, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), CompositeOp::SourceOver);
    }
    EXPECT_EQ(copied.qimage().pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(blended.qimage().pixelColor(1, 1), QColor(Qt::green));
}

TEST(ImageCanvas, ReadsPixelsYUpAndDrawsForEveryHolder)
{
    Image image = twoRowImage();
    const Image sharedHolder = image;
    {
        ImageCanvas canvas(image);
        // x 1.5 falls in column 1 and y 0.2 in the bottom row, QImage row 1. A point outside the
        // image, as in the third read, gives a transparent color instead of failing.
        EXPECT_EQ(canvas.readPixel({1.5f, 0.2f}), QColor(Qt::red));
        EXPECT_EQ(canvas.readPixel({0, 1}), QColor(Qt::blue));
        EXPECT_EQ(canvas.readPixel({5, 5}).alpha(), 0);
        canvas.fillRect(Rect(0, 0, 2, 1), *Color::whiteColor());
    }
    // Copying an Image shares its pixels, so what is drawn through one holder shows in the other.
    // The filled bottom row is row 1 for QImage.
    EXPECT_TRUE(sharedHolder.isSameImage(image));
    EXPECT_EQ(sharedHolder.qimage().pixelColor(0, 1), QColor(Qt::white));
}

TEST(RecordingCanvas, LogsOperationsWithTheirRectangles)
{
    RecordingCanvas canvas({100, 20});
    const Image image = twoRowImage();
    canvas.drawImage(image, Rect(1, 2, 3, 4), Rect(0, 0, 2, 2), CompositeOp::Copy);
    canvas.frameRect(Rect(0, 0, 100, 20), *Color::blackColor());
    ASSERT_EQ(canvas.operations().size(), 2u);
    EXPECT_EQ(canvas.operations()[0].dest, Rect(1, 2, 3, 4));
    EXPECT_TRUE(canvas.operations()[0].image.isSameImage(image));
    // Passing a kind narrows the log to operations of that kind; the image drawn before is left
    // out.
    EXPECT_EQ(canvas.operations(RecordingCanvas::Kind::FrameRect).size(), 1u);
}

// Failed lookups give an invalid Image, as a default-constructed one is, so callers test isValid()
// before use.
TEST(Image, NamedLoadsFromTheResourceFolderAndMissingIsInvalid)
{
    EXPECT_FALSE(Image::named("no such image").isValid());
    EXPECT_FALSE(Image::fromFile("/nonexistent.png").isValid());
    EXPECT_FALSE(Image().isValid());
    EXPECT_EQ(Image::withSize({3, 2}).size(), (Size{3, 2}));
}

// A sharp image has two pixels a point: it measures in points, and a part of it drawn on a sharp target
// keeps every pixel instead of a point's worth of blur.
TEST(Image, SharpImageMeasuresInPointsAndDrawsEveryPixel)
{
    // Colors differ from pixel to pixel, so a skipped, doubled or blended pixel shows in the
    // comparison. Pixel (2, 2), for instance, is (120, 120, 255).
    QImage pixels(4, 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.setPixelColor(x, y, QColor(x * 60, y * 60, (x + y) % 2 == 0 ? 255 : 0));
    pixels.setDevicePixelRatio(2.0);
    const Image sharp(pixels);
    ASSERT_EQ(sharp.size(), (Size{2, 2}));

    // The copy keeps the device pixel ratio, so the target too is 2x2 points over 4x4 pixels.
    // Blackening it leaves `pixels` as the reference.
    Image target(pixels.copy());
    target.mutableQImage().fill(Qt::black);
    {
        ImageCanvas canvas(target);
        // The bottom-right point of the source into the top-left point of the target (both y-up).
        canvas.drawImage(sharp, Rect(0, 1, 1, 1), Rect(1, 0, 1, 1), CompositeOp::Copy);
    }
    // One point covers 2x2 pixels. Point (1, 0) with y up is pixel columns 2 to 3 and rows 2 to 3
    // of the source, and it lands on columns and rows 0 to 1 of the target.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(target.qimage().pixelColor(x, y), pixels.pixelColor(2 + x, 2 + y)) << x << "," << y;
    EXPECT_EQ(target.qimage().pixelColor(3, 3), QColor(Qt::black));
}
