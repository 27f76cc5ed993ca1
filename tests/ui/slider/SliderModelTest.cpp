/*
 * Checks the state a slider keeps and the geometry derived from it: defaults, placement in the
 * parent, the mappings between times and pixels, the setters for cursor, selection and duration,
 * and the regions of bar, marker and cursor. The table-driven tests build a new slider per case
 * and bring it to a known state. Those that check notifications then start a recorder, make one
 * change and compare the stored values and the posted names. The recorder has to start after the
 * preparation, or the posts of the setup would count as results.
 */
#include "tests/support/PrintTo.h"
#include "tests/ui/slider/SliderTestSupport.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/slider/Slider.h"

#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

using namespace slidertest;

namespace {

TEST(SliderModel, FreshSlidersHaveTheirDefaults)
{
    Slider slider(Rect(0, 0, 100, 40));
    EXPECT_TRUE(slider.enableSlider());
    EXPECT_EQ(slider.selectionRangeStartPosition(), 0.0f);
    EXPECT_EQ(slider.selectionRangeEndPosition(), 300.0f);
    EXPECT_EQ(slider.totalDuration(), 500.0f);
    EXPECT_EQ(slider.currentPosition(), 100.0f);
    EXPECT_EQ(slider.dragAction(), DragActionNone);
    EXPECT_FALSE(slider.canEdit());
    EXPECT_TRUE(slider.useCursor());
    EXPECT_FALSE(slider.canDraggedSelection());
    EXPECT_FALSE(slider.showDraggedImage());
    EXPECT_FALSE(slider.isVolumeSlider());
    EXPECT_TRUE(slider.isOpaque());
    EXPECT_TRUE(slider.acceptsFirstResponder());
    EXPECT_EQ(slider.width(), 100);
    EXPECT_EQ(slider.height(), 40);

    // The clip variant turns around four of the flags: canEdit, useCursor, canDraggedSelection and
    // showDraggedImage. Its selection end and cursor start at the same values as on a plain
    // slider.
    EditClipSlider clip(Rect(0, 0, 100, 40));
    EXPECT_TRUE(clip.canEdit());
    EXPECT_FALSE(clip.useCursor());
    EXPECT_TRUE(clip.canDraggedSelection());
    EXPECT_TRUE(clip.showDraggedImage());
    EXPECT_EQ(clip.selectionRangeEndPosition(), 300.0f);
    EXPECT_EQ(clip.currentPosition(), 100.0f);
}

TEST(SliderModel, FrameIsPlacedYUpInTheParent)
{
    QWidget parent;
    parent.resize(200, 100);
    Slider slider(Rect(10, 20, 150, 30), &parent);
    // Rect counts y upwards from the parent's bottom edge and Qt counts down from its top, so the
    // top edge is 100 - 20 - 30 = 50. The parent gets its size first because the flip needs its
    // height.
    EXPECT_EQ(slider.geometry(), QRect(10, 50, 150, 30));
}

TEST(SliderModel, MappingsFollowTheirOwnMargins)
{
    struct Case {
        float width;
        float duration;
        bool toPixels;
        float in;
        float out;
    };
    // The two directions use different margins and are not inverses of each other. Times map to x
    // = 4 + t / duration * (width - 8), so 50 gives 4 + 46 = 50. Pixels map to (x - 9.6) *
    // duration / (width - 20), so 50 gives 40.4 * 1.25 = 50.5, and 89.9 gives 100.375, a little
    // past the duration.
    const Case cases[] = {
        {100, 100, true, 50, 50},   {100, 100, true, 0, 4},       {100, 100, true, 100, 96},
        {100, 0, true, 50, 10},     {100, -5, true, 0, 10},       {100, 100, false, 50, 50.5f},
        {100, 100, false, 90, 100}, {100, 100, false, 95, 100},   {100, 100, false, 10, 0},
        {100, 100, false, 3, 0},    {100, 100, false, 11, 1.75f}, {100, 100, false, 89.9f, 100.375f},
        {20, 100, false, 9, 0},     {20, 100, false, 10, 100},
    };
    // A duration of 0 or less maps to the fixed pixel 10. Going back, pixels up to 10 give 0 and
    // pixels from width - 10 on give the full duration. At a width of 20 both edges fall on 10,
    // and the right one wins: 10 gives 100 while 9 gives 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " duration " << c.duration << " in " << c.in);
        Slider slider(Rect(0, 0, c.width, 40));
        slider.setTotalDuration(c.duration);
        EXPECT_FLOAT_EQ(c.toPixels ? slider.convertTimesToPixels(c.in) : slider.convertPixelsToTimes(c.in), c.out);
    }
}

TEST(SliderModel, EnableReportsWhetherItChanged)
{
    Slider slider;
    // A fresh slider is already enabled, so enabling it reports no change. Disabling it reports
    // one, and disabling it again does not.
    EXPECT_FALSE(slider.setEnableSlider(true));
    EXPECT_TRUE(slider.setEnableSlider(false));
    EXPECT_FALSE(slider.enableSlider());
    EXPECT_FALSE(slider.setEnableSlider(false));
}

TEST(SliderModel, CursorSetterPostsOnlyAcceptedChanges)
{
    struct Case {
        float value;
        float expected;
        QStringList posts;
    };
    // Both ends of the range 0 to 500 are accepted; values outside leave the default of 100.
    // Setting 100 again posts nothing because nothing changes. NaN compares false with everything,
    // so a guard that merely asks for "below 0 or above the duration" would let it in; this case
    // pins that it is refused.
    const Case cases[] = {{100, 100, {}},       {-1, 100, {}},    {500.5f, 100, {}},
                          {500, 500, {Cursor}}, {0, 0, {Cursor}}, {NAN, 100, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Slider slider;
        // Declared after the slider and so destroyed before it at the end of the pass, which makes
        // the closing comparison of signals and notifications run per case.
        PostedNotifications posted(slider);
        slider.setCurrentPosition(c.value);
        EXPECT_EQ(slider.currentPosition(), c.expected);
        EXPECT_EQ(posted.names(), c.posts);
    }
}

// The selection setters, outside and during a press; a press is a real button press on the bar.
TEST(SliderModel, SelectionSettersTable)
{
    enum Setter { SetStart, SetEnd };
    struct Case {
        const char* what;
        bool press;
        bool progress;
        float start;
        float end;
        Setter setter;
        float value;
        float expectedStart;
        float expectedEnd;
        // Posts from the selection setters need a press. During one, setting the same start again
        // still posts, while the same end does not. With both ends at 0, a start of 110 moves both
        // and posts the end first. A progress slider turns an in-range start into 0 without a
        // post, but refuses 600 and keeps the old 10.
        QStringList posts;
    };
    // Without a press an in-range value is stored as given, even if start and end cross. During a
    // press a start more than 4 past the end becomes the new end: 110 against 100 leaves 0 to 110,
    // whereas 103 is stored as the start. An end below the start goes the other way: 30 against 50
    // moves the start to 30 and leaves the end at 100.
    const Case cases[] = {
        {"exactly 4 beyond, no press", false, false, 0, 100, SetStart, 104, 104, 100, {}},
        {"more than 4 beyond, no press", false, false, 0, 100, SetStart, 110, 110, 100, {}},
        {"3 beyond, press", true, false, 0, 100, SetStart, 103, 103, 100, {Start}},
        {"more than 4 beyond, press", true, false, 0, 100, SetStart, 110, 0, 110, {End}},
        {"both at 0, press", true, false, 0, 0, SetStart, 110, 110, 110, {End, Start}},
        {"unchanged start, press", true, false, 50, 100, SetStart, 50, 50, 100, {Start}},
        {"start below 0", true, false, 10, 100, SetStart, -1, 10, 100, {}},
        {"start beyond duration", true, false, 10, 100, SetStart, 500.5f, 10, 100, {}},
        {"end below start, no press", false, false, 50, 100, SetEnd, 30, 50, 30, {}},
        {"end below start, press", true, false, 50, 100, SetEnd, 30, 30, 100, {Start}},
        {"end moves, press", true, false, 10, 50, SetEnd, 60, 10, 60, {End}},
        {"end moves, no press", false, false, 10, 50, SetEnd, 60, 10, 60, {}},
        {"unchanged end, press", true, false, 10, 50, SetEnd, 50, 10, 50, {}},
        {"end beyond duration", true, false, 10, 50, SetEnd, 501, 10, 50, {}},
        {"start not a number", true, false, 10, 100, SetStart, NAN, 10, 100, {}},
        {"end not a number", true, false, 10, 100, SetEnd, NAN, 10, 100, {}},
        {"progress start", true, true, 10, 50, SetStart, 30, 0, 50, {}},
        {"progress start out of range", false, true, 10, 50, SetStart, 600, 10, 50, {}},
        {"progress end", true, true, 10, 50, SetEnd, 5, 10, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Slider slider(Rect(0, 0, 100, 40));
        slider.show();
        // This comes before the progress mode and the press, because both change what the setters
        // do with a value; in progress mode the start would end up at 0.
        setState(slider, 500, c.start, c.end, 20);
        slider.setIsProgressSlider(c.progress);
        if (c.press)
            QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
        // A press that did not register would run the case through the wrong branch, so the test
        // stops here. A progress slider does not enter the pressed state.
        ASSERT_EQ(slider.bMouseDown(), c.press && !c.progress);
        PostedNotifications posted(slider);
        if (c.setter == SetStart)
            slider.setSelectionRangeStartPosition(c.value);
        else
            slider.setSelectionRangeEndPosition(c.value);
        EXPECT_EQ(slider.selectionRangeStartPosition(), c.expectedStart);
        EXPECT_EQ(slider.selectionRangeEndPosition(), c.expectedEnd);
        EXPECT_EQ(posted.names(), c.posts);
        // The release follows the comparison, so its posts stay out of the expected list. The
        // recorder is still alive and matches them against their signals when it goes.
        if (c.press)
            QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    }
}

TEST(SliderModel, ShorterDurationClampsOnlyWhenTheCursorLiesBeyondIt)
{
    struct Case {
        float cursor;
        float start;
        float duration;
        float expectedCursor;
        float expectedStart;
        float expectedEnd;
        QStringList posts;
    };
    // A cursor beyond the new duration moves to it together with the selection end, and a start at
    // or past it becomes duration - 1, so 70 with a duration of 50 gives 49. That start is not
    // held at 0: a duration of 0.5 gives -0.5. With the cursor at 20 nothing is clamped and the
    // end stays at 300. The clamping posts the cursor change alone, even when the selection moves
    // too.
    const Case cases[] = {
        {100, 10, 50, 50, 10, 50, {Cursor}},          {100, 50, 50, 50, 49, 50, {Cursor}},
        {100, 70, 50, 50, 49, 50, {Cursor}},          {20, 10, 50, 20, 10, 300, {}},
        {100, 10, 0.5f, 0.5f, -0.5f, 0.5f, {Cursor}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor << " start " << c.start << " to " << c.duration);
        Slider slider;
        setState(slider, 500, c.start, 300, c.cursor);
        PostedNotifications posted(slider);
        slider.setTotalDuration(c.duration);
        EXPECT_EQ(slider.totalDuration(), c.duration);
        EXPECT_EQ(slider.currentPosition(), c.expectedCursor);
        EXPECT_EQ(slider.selectionRangeStartPosition(), c.expectedStart);
        EXPECT_EQ(slider.selectionRangeEndPosition(), c.expectedEnd);
        EXPECT_EQ(posted.names(), c.posts);
    }
}

TEST(SliderModel, RegionsTable)
{
    struct Case {
        const char* what;
        bool clip;
        int cursorHeight;
        bool leftHandle;
        Rect bar;
        Rect marker;
        Rect cursor;
    };
    // 300 wide, duration 100, cursor at 50 (x = 150); bar 10 high, handles 14x8, marker 10x12, cursor 8 wide.
    const Case cases[] = {
        {"clip slider", true, 0, true, Rect(0, 8, 292, 10), Rect(145, 18, 10, 12), Rect()},
        {"clip slider, right handle only", true, 0, false, Rect(0, 8, 292, 10), Rect(145, 10, 10, 12), Rect()},
        {"tall cursor centres the bar", false, 16, true, Rect(0, 3, 292, 10), Rect(), Rect(146, 0, 8, 16)},
        {"short cursor", false, 6, true, Rect(0, 0, 292, 10), Rect(), Rect(146, 0, 8, 6)},
    };
    // The bar is 300 - 8 = 292 wide. Marker and cursor are centred on x = 150, hence 145 and 146.
    // On the clip slider the bar starts at the handle height of 8, and the marker's y is the left
    // handle's height plus the bar's, so 18 drops to 10 without that handle. On the plain slider a
    // 16 high cursor puts the bar at (16 - 10) / 2 = 3, and a 6 high one leaves it at 0 instead of
    // -2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Slider> slider = c.clip ? std::make_unique<EditClipSlider>(Rect(0, 0, 300, 40))
                                                : std::make_unique<Slider>(Rect(0, 0, 300, 40));
        slider->setImageBackground(solidImage(50, 10, Qt::gray));
        if (c.leftHandle)
            slider->setImageLeftTriangle(solidImage(14, 8, Qt::red));
        slider->setImageRightTriangle(solidImage(14, 8, Qt::blue));
        slider->setImageUpperCursor(solidImage(10, 12, Qt::green));
        // A height of 0 means no cursor image, and the cursor region is then expected to be empty.
        // The marker image is set on the plain slider too, which still reports an empty marker
        // region.
        if (c.cursorHeight > 0)
            slider->setImageCursor(solidImage(8, c.cursorHeight, Qt::black));
        setState(*slider, 100, 10, 90, 50);
        EXPECT_EQ(slider->sliderRegion(), c.bar);
        EXPECT_EQ(slider->sliderUpperCursorRegion(), c.marker);
        EXPECT_EQ(slider->imageCursorRegion(), c.cursor);
    }
}

} // namespace
