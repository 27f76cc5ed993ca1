/*
 * Sends mouse and key events to a slider and checks the positions, the drag action and the order
 * of the notifications that follow. The fixture shows a clip slider with the selection at 10 to 50
 * s and the cursor at 20 s, and its helpers turn seconds into pointer positions. Outside progress
 * mode, a press on the bar or above it takes hold of the cursor, one in the strip below it a
 * handle. The drag action ties press, moves and release together, and for a handle it outlasts the
 * release.
 */
#include "tests/support/PrintTo.h"
#include "tests/ui/slider/SliderTestSupport.h"
#include "ui/slider/EditClipSlider.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace slidertest;

namespace {

// A clip slider 276 x 40 over 128 seconds: a pointer at Qt x reads t = x / 2 - 4.5, so x = 89 is 40 s.
// Handles 14 x 8 make the strip y 0..8, the bar (10 high) is y 8..18, the marker band 18..30 (y-up).
constexpr int StripY = 35; // y-up 5
constexpr int BarY = 27;   // y-up 13
constexpr int AboveY = 5;  // y-up 35

// Inverts t = x / 2 - 4.5: 40 s give 2 * 40 + 9 = 89. Whole and half seconds land on whole pixels,
// so the cast loses nothing for them.
int xFor(float seconds)
{
    return static_cast<int>(seconds * 2 + 9);
}

class SliderGesture : public testing::Test
{
protected:
    SliderGesture() : slider(Rect(0, 0, 276, 40))
    {
        slider.setImageBackground(solidImage(50, 10, Qt::gray));
        slider.setImageForeground(solidImage(240, 6, Qt::yellow));
        slider.setImageLeftTriangle(solidImage(14, 8, Qt::red));
        slider.setImageRightTriangle(solidImage(14, 8, Qt::blue));
        slider.setImageUpperCursor(solidImage(10, 12, Qt::green));
        slider.show();
        setState(slider, 128, 10, 50, 20);
    }

    void press(float seconds, int y) { QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, {xFor(seconds), y}); }
    // A move names no button as its cause but reports the left one as held, as in a real drag.
    // sendEvent delivers before it returns, so a test can check the effect at once.
    void drag(float seconds, int y)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(xFor(seconds), y), slider.mapToGlobal(QPointF(xFor(seconds), y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&slider, &move);
    }
    void release(float seconds, int y)
    {
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, {xFor(seconds), y});
    }

    EditClipSlider slider;
};

TEST_F(SliderGesture, ClickOnTheBarMovesNothing)
{
    PostedNotifications posted(slider);
    press(40, BarY);
    // The press takes hold of the cursor without moving it: the position stays at 20 s, while the
    // first notification reports the pointer's 40 s as text with six decimals.
    EXPECT_EQ(slider.dragAction(), DragActionCursor);
    EXPECT_TRUE(slider.bMouseDown());
    release(40, BarY);
    EXPECT_EQ(slider.dragAction(), DragActionNone);
    EXPECT_FALSE(slider.bMouseDown());
    EXPECT_EQ(slider.currentPosition(), 20.0f);
    EXPECT_EQ(slider.selectionRangeStartPosition(), 10.0f);
    EXPECT_EQ(slider.selectionRangeEndPosition(), 50.0f);
    EXPECT_EQ(posted.names(), QStringList({Down, Up}));
    EXPECT_EQ(posted.userInfos()[0], QVariantMap({{"currentPos", QString("40.000000")}}));
    EXPECT_TRUE(posted.userInfos()[1].isEmpty());
}

TEST_F(SliderGesture, CursorDragFollowsThePointer)
{
    PostedNotifications posted(slider);
    press(40, AboveY);
    drag(45, BarY);
    // This point is above the marker band, yet the cursor still follows: once the drag has begun,
    // the pointer's height no longer matters.
    drag(60, 0);
    EXPECT_TRUE(slider.bMouseDragged());
    release(60, 0);
    EXPECT_FALSE(slider.bMouseDragged());
    EXPECT_EQ(slider.currentPosition(), 60.0f);
    EXPECT_EQ(slider.dragAction(), DragActionNone);
    EXPECT_EQ(posted.names(), QStringList({Down, Cursor, Dragged, Cursor, Dragged, Up}));
    EXPECT_EQ(posted.userInfos()[2].value("currentPos"), QVariant(QString("45.000000")));
}

TEST_F(SliderGesture, PressInTheStripPicksAHandleByTime)
{
    struct Case {
        float at;
        float start;
        float end;
        std::int32_t action;
        QString posted;
    };
    // Selection 10 .. 50: nearer end, midway goes to the start, left of the start (clear of the start handle's
    // image, which a press grabs without moving), right of the end.
    const Case cases[] = {{40, 10, 40, DragActionEnd, End},
                          {30, 30, 50, DragActionStart, Start},
                          {0, 0, 50, DragActionStart, Start},
                          {60, 10, 60, DragActionEnd, End}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // Undoes what the last case moved, before the listener exists, so that posts from the
        // reset stay out of the list.
        setState(slider, 128, 10, 50, 20);
        PostedNotifications posted(slider);
        press(c.at, StripY);
        EXPECT_EQ(slider.selectionRangeStartPosition(), c.start);
        EXPECT_EQ(slider.selectionRangeEndPosition(), c.end);
        EXPECT_EQ(slider.dragAction(), c.action);
        // The handle moves, and posts, before the press itself is reported. A press at 40 is 30 s
        // from the start but 10 s from the end, so the end moves.
        EXPECT_EQ(posted.names(), QStringList({c.posted, Down}));
        release(c.at, StripY);
        // Unlike a cursor drag, a handle drag keeps its action after the release; a later press
        // can fall back on it when the selection is empty at 0.
        EXPECT_EQ(slider.dragAction(), c.action);
    }
}

TEST_F(SliderGesture, PressBesideTheBarEditsTheSelection)
{
    PostedNotifications posted(slider);
    // x = 272 reads as 272 / 2 - 4.5 = 131.5 s, which is cut to the duration of 128. The point is
    // level with the bar but beside it, so the press moves the end of the selection instead of
    // holding the cursor.
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, {272, BarY});
    EXPECT_EQ(slider.dragAction(), DragActionEnd);
    EXPECT_EQ(slider.selectionRangeEndPosition(), 128.0f);
    EXPECT_EQ(posted.names(), QStringList({End, Down}));
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, {272, BarY});
}

TEST_F(SliderGesture, DraggingTheStartPastTheEndHandsOverAndBack)
{
    PostedNotifications posted(slider);
    press(10, StripY);
    EXPECT_EQ(slider.dragAction(), DragActionStart);
    drag(30, StripY);
    // At 50 s start and end meet, and the start is still the one held. Going on to 60 leaves the
    // start at 50 and hands the drag to the end; coming back to 40 passes below 50 and hands it
    // over again, leaving the end at 70.
    drag(50, StripY);
    drag(60, StripY);
    EXPECT_EQ(slider.dragAction(), DragActionEnd);
    EXPECT_EQ(slider.selectionRangeStartPosition(), 50.0f);
    drag(70, StripY);
    drag(40, StripY);
    EXPECT_EQ(slider.dragAction(), DragActionStart);
    release(40, StripY);
    EXPECT_EQ(slider.selectionRangeStartPosition(), 40.0f);
    EXPECT_EQ(slider.selectionRangeEndPosition(), 70.0f);
    EXPECT_EQ(slider.dragAction(), DragActionStart);
    EXPECT_EQ(posted.names(), QStringList({Start, Down, Start, Start, End, End, Start, Up}));
}

TEST_F(SliderGesture, EmptySelectionAtZeroKeepsTheLastHandle)
{
    // With start and end both at 0 and no handle used before, the press finds none to pick, so the
    // drag changes nothing.
    setState(slider, 128, 0, 0, 20);
    PostedNotifications posted(slider);
    press(40, StripY);
    drag(50, StripY);
    release(50, StripY);
    EXPECT_EQ(slider.dragAction(), DragActionNone);
    EXPECT_EQ(slider.selectionRangeEndPosition(), 0.0f);
    EXPECT_EQ(posted.names(), QStringList({Down, Up}));

    setState(slider, 128, 10, 50, 20);
    press(60, StripY); // picks the end: dragAction 3 stays after the release
    release(60, StripY);
    // Putting the selection back to 0 does not clear the drag action, so the next press takes up
    // the end again and moves it to the pointer.
    setState(slider, 128, 0, 0, 20);
    posted.clear();
    press(40, StripY);
    drag(50, StripY);
    release(50, StripY);
    EXPECT_EQ(slider.selectionRangeStartPosition(), 0.0f);
    EXPECT_EQ(slider.selectionRangeEndPosition(), 50.0f);
    EXPECT_EQ(posted.names(), QStringList({End, Down, End, Up}));
}

TEST_F(SliderGesture, DisabledSliderOnlyReportsTheRelease)
{
    slider.setEnableSlider(false);
    PostedNotifications posted(slider);
    press(40, BarY);
    drag(60, BarY);
    press(40, StripY);
    release(40, StripY);
    EXPECT_EQ(slider.dragAction(), DragActionNone);
    EXPECT_EQ(slider.currentPosition(), 20.0f);
    EXPECT_EQ(slider.selectionRangeEndPosition(), 50.0f);
    EXPECT_EQ(posted.names(), QStringList({Up}));
}

TEST_F(SliderGesture, ProgressModeRunsTheSelectionFromZeroToThePointer)
{
    slider.setIsProgressSlider(true);
    PostedNotifications posted(slider);
    // In progress mode the start is held at 0 and the end jumps to the pointer, with no start or
    // end notification. The drag then goes on at bar height all the same.
    press(40, StripY);
    EXPECT_EQ(slider.selectionRangeStartPosition(), 0.0f);
    EXPECT_EQ(slider.selectionRangeEndPosition(), 40.0f);
    drag(60, BarY);
    release(60, BarY);
    EXPECT_EQ(slider.selectionRangeEndPosition(), 60.0f);
    EXPECT_EQ(slider.dragAction(), DragActionNone);
    EXPECT_EQ(posted.names(), QStringList({Down, Dragged, Up}));

    slider.setEnableSlider(false);
    posted.clear();
    press(30, StripY);
    EXPECT_EQ(slider.selectionRangeEndPosition(), 60.0f);
    // Disabling stops the press, not the moves: the end stays at 60 on the press and goes to 45
    // with the drag.
    drag(45, StripY);
    release(45, StripY);
    EXPECT_EQ(slider.selectionRangeEndPosition(), 45.0f);
    EXPECT_EQ(posted.names(), QStringList({Dragged, Up}));
}

TEST_F(SliderGesture, PlainSliderWithoutEditingIgnoresPressesOffTheCursor)
{
    Slider plain(Rect(0, 0, 276, 40));
    plain.show();
    setState(plain, 128, 10, 50, 20);
    PostedNotifications posted(plain);
    // Without handles the marker rectangle is empty at y 0, so only the bottom row misses the cursor.
    QTest::mousePress(&plain, Qt::LeftButton, Qt::NoModifier, {xFor(40), 40});
    QTest::mouseRelease(&plain, Qt::LeftButton, Qt::NoModifier, {xFor(40), 40});
    EXPECT_EQ(posted.names(), QStringList({Up}));
    QTest::mousePress(&plain, Qt::LeftButton, Qt::NoModifier, {xFor(40), 39});
    EXPECT_EQ(plain.dragAction(), DragActionCursor);
    QTest::mouseRelease(&plain, Qt::LeftButton, Qt::NoModifier, {xFor(40), 39});
}

TEST_F(SliderGesture, ArrowKeysStepTheCursor)
{
    // A step is one second and keeps the fraction, 10.5 to 11.5. At 0 and 128 there is nowhere to
    // go, so nothing is posted, and the up key has no effect.
    struct Case {
        float from;
        Qt::Key key;
        float to;
        QStringList posts;
    };
    const Case cases[] = {{0, Qt::Key_Left, 0, {}},
                          {128, Qt::Key_Right, 128, {}},
                          {10.5f, Qt::Key_Right, 11.5f, {Cursor}},
                          {10.5f, Qt::Key_Left, 9.5f, {Cursor}},
                          {10, Qt::Key_Up, 10, {}}};
    // Unlike presses, arrow keys work on a disabled slider.
    slider.setEnableSlider(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        slider.setCurrentPosition(c.from);
        PostedNotifications posted(slider);
        QTest::keyClick(&slider, c.key);
        EXPECT_EQ(slider.currentPosition(), c.to);
        EXPECT_EQ(posted.names(), c.posts);
    }
}

} // namespace

TEST_F(SliderGesture, AHandleGrabbedByItsImageStaysPutAndMovesByThePointersTravel)
{
    // Left handle image x 10.9 .. 24.9 (its right edge on the start, 10 s), right one 108.7 .. 122.7 (on 50 s);
    // the pointer reads 256 points over 128 s, so 21 points of travel are 10.5 s.
    struct Case {
        const char* what;
        int pressX;
        int dragX; // the press's own x: no move
        // On a handle's image the travel counts, not the time under the pointer: 18 to 39 is 21
        // points, so the start goes from 10 to 20.5 s, although x = 39 reads 15 s. For the end,
        // 115 to 94 gives 50 - 10.5 = 39.5.
        float start;
        float end;
        std::int32_t action;
    };
    const Case cases[] = {
        {"a click on the start handle", 18, 18, 10, 50, DragActionStart},
        {"a click on the end handle", 115, 115, 10, 50, DragActionEnd},
        {"a click on the start handle's left edge", 12, 12, 10, 50, DragActionStart},
        {"the start handle dragged right", 18, 39, 20.5f, 50, DragActionStart},
        {"the end handle dragged left", 115, 94, 10, 39.5f, DragActionEnd},
        {"the end handle dragged past the view's end reaches the file's end", 115, 600, 10, 128, DragActionEnd},
        {"the start handle dragged past the view's start reaches 0", 18, -300, 0, 50, DragActionStart},
        {"a press beside the handles keeps the nearer edge to the pointer", 89, 89, 10, 40, DragActionEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setState(slider, 128, 10, 50, 20);
        PostedNotifications posted(slider);
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, {c.pressX, StripY});
        if (c.dragX != c.pressX) {
            QMouseEvent move(QEvent::MouseMove, QPointF(c.dragX, StripY), slider.mapToGlobal(QPointF(c.dragX, StripY)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&slider, &move);
        }
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, {c.dragX, StripY});
        EXPECT_FLOAT_EQ(slider.selectionRangeStartPosition(), c.start);
        EXPECT_FLOAT_EQ(slider.selectionRangeEndPosition(), c.end);
        EXPECT_EQ(slider.dragAction(), c.action);
        // Even a click that moves nothing names the handle first, before the press itself.
        EXPECT_EQ(posted.names().first(), c.action == DragActionStart ? Start : End) << "the handle is announced";
    }
}
