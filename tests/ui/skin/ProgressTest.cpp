/*
 * Checks how a progress bar paints its track and its filling for a given value. Bar puts the
 * images into a resource folder and lets the view load them; the tests then set a value and paint.
 * Some paint into a recorder, to compare the requested rectangles, and others into real pixels, to
 * see what those rectangles leave visible. Canvas rows count upwards, while the widget areas in
 * the partial repaint test count downwards.
 */
#include "ui/skin/Progress.h"

#include "SkinTestSupport.h"
#include "platform/kit/ImageCanvas.h"

#include <QImage>
#include <QRegion>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A 206 x 15 green track and a 180 x 10 red filling.
struct Bar {
    // Declared before the view, so the bundle path is set before the view is built and reset after
    // it is destroyed.
    ResourceFolder resources;
    Progress progress;
    explicit Bar(bool withTrack = true)
    {
        if (withTrack)
            resources.add(QStringLiteral("Progress Bar_bg.png"), filledImage(206, 15, Qt::green).qimage());
        resources.add(QStringLiteral("Progress Bar.png"), filledImage(180, 10, Qt::red).qimage());
        // The view takes its images and its size here, so the files must be in the folder first.
        progress.awakeFromNib();
    }
    Rect bounds() const { return Rect(0, 0, float(progress.width()), float(progress.height())); }
};

} // namespace

TEST(Progress, TrackIsOffsetAndTheFillingCoversTheValuesFraction)
{
    Bar bar;
    ASSERT_EQ(bar.progress.size(), QSize(206, 15));
    EXPECT_EQ(bar.progress.curValue(), 0.0);
    // The width is value x 206 and is not capped: 1.5 gives 309. No width means that the track is
    // the single draw, as for zero and below.
    struct Case {
        double value;
        std::optional<float> fillWidth;
    } cases[] = {{0, std::nullopt}, {0.5, 103}, {1, 206}, {1.5, 309}, {-0.5, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        bar.progress.setProgressValue(c.value);
        DrawRecorder canvas(Size{206, 15});
        bar.progress.drawRect(canvas, bar.bounds());
        ASSERT_EQ(canvas.draws().size(), c.fillWidth ? 2u : 1u);
        EXPECT_EQ(quad(canvas.draws()[0].dest), quad(Rect(-6, -5, 206, 15)));
        EXPECT_EQ(quad(canvas.draws()[0].source), quad(Rect(0, 0, 206, 15)));
        if (c.fillWidth) {
            // Source and destination are equal, so the fraction is shown by cutting the filling
            // off, not by squeezing it.
            EXPECT_EQ(quad(canvas.draws()[1].dest), quad(Rect(0, 0, *c.fillWidth, 15)));
            EXPECT_EQ(quad(canvas.draws()[1].source), quad(Rect(0, 0, *c.fillWidth, 15)));
            EXPECT_EQ(canvas.draws()[1].op, CompositeOp::SourceOver);
        }
    }
}

TEST(Progress, RealPixelsShowNothingBeyondTheFillingImage)
{
    Bar bar;
    const auto paintAt = [&](double value) {
        bar.progress.setProgressValue(value);
        Image target = Image::withSize({206, 15});
        ImageCanvas canvas(target);
        bar.progress.drawRect(canvas, bar.bounds());
        return target;
    };
    // The filling ends at 0.5 x 206 = 103, between the two columns read. The track, shifted by
    // (-6, -5), reaches column 199 and row 9, which leaves (202, 12) clear.
    const Image half = paintAt(0.5);
    EXPECT_EQ(pixel(half, 102, 2), QColor(Qt::red));
    EXPECT_EQ(pixel(half, 104, 2), QColor(Qt::green));
    EXPECT_EQ(pixel(half, 202, 12).alpha(), 0) << "no track in the top 5 and right 6 points";

    // 309 points are requested but the image is 180 wide, so the track shows again from column
    // 180.
    const Image over = paintAt(1.5);
    EXPECT_EQ(pixel(over, 179, 2), QColor(Qt::red));
    EXPECT_EQ(pixel(over, 185, 2), QColor(Qt::green));
    const Image negative = paintAt(-0.5);
    EXPECT_EQ(pixel(negative, 10, 2), QColor(Qt::green));
}

// Qt repaints a widget in parts (an overlapping window moves away, an expose of one side); each part must show
// what a full paint shows there.
TEST(Progress, PartialRepaintShowsTheSamePixelsAsAFullPaint)
{
    Bar bar;
    const auto render = [&](const QRect& area) {
        QImage target(bar.progress.size(), QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        // The offset puts the area at its own coordinates in the target; with (0, 0) it would not
        // line up with the full paint.
        bar.progress.render(&target, area.topLeft(), QRegion(area));
        return target;
    };
    const QRect whole = bar.progress.rect();
    const struct Area {
        const char* name;
        QRect rect;
    } areas[] = {{"right half", QRect(103, 0, 103, 15)},
                 {"middle strip", QRect(50, 0, 100, 15)},
                 {"right third", QRect(137, 0, 69, 15)},
                 {"bottom half", QRect(0, 8, 206, 7)}};
    for (const double value : {0.25, 0.5, 0.75, 1.0}) {
        bar.progress.setProgressValue(value);
        const QImage full = render(whole);
        for (const Area& area : areas) {
            SCOPED_TRACE(testing::Message() << "value " << value << ", " << area.name);
            const QImage part = render(area.rect);
            // Counting gives one failure per area instead of one per pixel.
            int wrong = 0;
            for (int y = area.rect.top(); y <= area.rect.bottom(); ++y) {
                for (int x = area.rect.left(); x <= area.rect.right(); ++x)
                    wrong += part.pixel(x, y) != full.pixel(x, y);
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(Progress, MissingTrackImageLeavesThatLayerOutAndTheViewEmpty)
{
    Bar bar(false);
    EXPECT_EQ(bar.progress.size(), QSize(0, 0));
    EXPECT_FALSE(bar.progress.bgImage().isValid());
    // The view takes its size from the track, so without one the test must set it.
    bar.progress.resize(100, 10);
    bar.progress.setProgressValue(1);
    DrawRecorder canvas;
    bar.progress.drawRect(canvas, Rect(0, 0, 100, 10));
    ASSERT_EQ(canvas.draws().size(), 1u);
    EXPECT_TRUE(canvas.draws()[0].image.isSameImage(bar.progress.foreImage()));
}
