#include "ui/waveform/WaveformView.h"
#include "ui/waveform/WaveformPanel.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kWidth = 600;
constexpr double kDuration = 600.0;

class WaveformViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_panel.resize(kWidth, 160);
        m_panel.show();
        // The window has to be on screen before the layout gives the view its final size; pixel
        // positions in the tests rely on the width checked next.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_panel));
        ASSERT_EQ(view().width(), kWidth);
        view().setDuration(kDuration);
        view().setClip(100.0, 160.0);
        // 0.1 s a pixel from 90 s: the start edge at x 100, the end at x 700, out of view.
        view().showRange(90.0, 150.0);
        view().scrollTo(90.0);
    }

    WaveformView& view() const { return m_panel.view(); }
    QPoint at(double x) const { return QPoint(static_cast<int>(x), view().height() / 2); }

    WaveformPanel m_panel;
};

TEST_F(WaveformViewTest, AnEdgeMovesByThePointersMovementAndAPressAloneMovesNothing)
{
    ASSERT_DOUBLE_EQ(view().secondsPerPixel(), 0.1);
    ASSERT_DOUBLE_EQ(view().xOf(100.0), 100.0);
    struct Case {
        int pressX;
        int moveBy;
        double expected;
    };
    // Pressed 4 px either side of the edge, the edge keeps its place until the pointer moves, then follows it.
    const Case cases[] = {{100, 0, 100.0},  {104, 0, 100.0}, {96, 0, 100.0},
                          {104, 20, 102.0}, {96, -30, 97.0}, {100, 1, 100.1}};
    for (const Case& k : cases) {
        SCOPED_TRACE("press at " + std::to_string(k.pressX) + ", move by " + std::to_string(k.moveBy));
        view().setClip(100.0, 160.0);
        // Starts at the edge's own time, so a case without movement passes when no drag signal
        // arrives at all.
        double dragged = 100.0;
        const auto connection = QObject::connect(&view(), &WaveformView::edgeDragged, &view(),
                                                 [&](WaveformView::Edge edge, double seconds) {
                                                     EXPECT_EQ(edge, WaveformView::Edge::Start);
                                                     dragged = seconds;
                                                 });
        QSignalSpy dropped(&view(), &WaveformView::edgeDropped);
        QSignalSpy picked(&view(), &WaveformView::playheadPicked);
        // Pressed at x 104 and moved by 20, the pointer ends at x 124, which is 102.4 s. The
        // expected 102.0 is the edge's 100.0 plus 20 * 0.1, so the 4 pixel grab offset must not
        // leak into the result.
        QTest::mousePress(&view(), Qt::LeftButton, {}, at(k.pressX));
        if (k.moveBy != 0)
            QTest::mouseMove(&view(), at(k.pressX + k.moveBy));
        QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(k.pressX + k.moveBy));
        // The lambda holds a reference to this pass's dragged, so it must be gone before the next
        // pass emits the signal again.
        QObject::disconnect(connection);
        EXPECT_NEAR(dragged, k.expected, 1e-9);
        EXPECT_EQ(dropped.count(), k.moveBy != 0 ? 1 : 0);
        EXPECT_EQ(picked.count(), 0);
    }
}

TEST_F(WaveformViewTest, AnEdgeStopsAtTheOtherAndAClickElsewherePicksThePlayhead)
{
    view().setClip(100.0, 110.0);
    double dragged = -1.0;
    QObject::connect(&view(), &WaveformView::edgeDragged, &view(),
                     [&](WaveformView::Edge, double seconds) { dragged = seconds; });
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(100));
    // x 400 stands for 130 s, beyond the clip's end at x 200, so the edge has to stop at 110.0.
    QTest::mouseMove(&view(), at(400));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(400));
    EXPECT_DOUBLE_EQ(dragged, 110.0);

    QSignalSpy picked(&view(), &WaveformView::playheadPicked);
    QTest::mouseClick(&view(), Qt::LeftButton, {}, at(350));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_NEAR(picked.front().front().toDouble(), 125.0, 1e-9);
}

TEST_F(WaveformViewTest, ZoomStaysWithinAMillisecondAPixelAndTheWholeFile)
{
    struct Case {
        double factor;
        double anchor;
        double scale;
        double anchorX;
    };
    const Case cases[] = {
        {0.5, 120.0, 0.05, 300.0},   // zooming in keeps the anchor under its pixel
        {1e-6, 120.0, 0.001, 300.0}, // no closer than a millisecond a pixel
        {1e6, 120.0, 1.0, 120.0},    // no wider than the whole file
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("factor " + std::to_string(k.factor));
        // Puts 120 s back at x 300 before each zoom. At factor 1e6 the scale stops at 600 s / 600
        // pixels = 1.0 and the view can only start at 0, which moves the anchor to x 120.
        view().showRange(90.0, 150.0);
        view().zoomBy(k.factor, k.anchor);
        EXPECT_NEAR(view().secondsPerPixel(), k.scale, 1e-9);
        EXPECT_NEAR(view().xOf(k.anchor), k.anchorX, 1e-6);
    }
    view().zoomBy(1e-6, 0.0);
    view().wholeFile();
    EXPECT_DOUBLE_EQ(view().viewStart(), 0.0);
    EXPECT_DOUBLE_EQ(view().viewEnd(), kDuration);

    // A clip fills the view but for a margin; one shorter than 600 pixels at a millisecond is shown at that.
    for (const auto& [start, end, span] :
         {std::tuple{200.0, 230.0, 33.0}, std::tuple{200.0, 202.0, 2.2}, std::tuple{200.0, 200.1, 0.6}}) {
        view().setClip(start, end);
        // The first two spans are the clip's length times 1.1: 30 s gives 33.0 and 2 s gives 2.2.
        // The 0.1 s clip would give 0.11, under the floor of 600 * 0.001 = 0.6.
        view().zoomToClip();
        EXPECT_LE(view().viewStart(), start);
        EXPECT_GE(view().viewEnd(), end);
        EXPECT_NEAR(view().viewEnd() - view().viewStart(), span, 1e-6);
    }
}

TEST_F(WaveformViewTest, EachChangeOfTheShownRangeAsksForItsLevelsAndMovesTheScrollbar)
{
    QSignalSpy wanted(&view(), &WaveformView::levelsWanted);
    QScrollBar& bar = m_panel.scrollBar();
    const auto lastWanted = [&] {
        const QList<QVariant> args = wanted.back();
        return std::tuple{args[0].toDouble(), args[1].toDouble(), args[2].toInt()};
    };

    QTest::keyClick(&view(), Qt::Key_Plus);
    ASSERT_FALSE(wanted.isEmpty());
    EXPECT_EQ(lastWanted(), (std::tuple{view().viewStart(), view().viewEnd(), kWidth}));

    // The bar counts pixels at the current scale, so the view's start in seconds is its value
    // times secondsPerPixel.
    bar.setValue(bar.value() + 1000);
    EXPECT_NEAR(view().viewStart(), bar.value() * view().secondsPerPixel(), 1e-9);
    EXPECT_EQ(std::get<0>(lastWanted()), view().viewStart());

    const double before = view().viewStart();
    // An angle delta of -120 is one notch down, which scrolls to later times; the bar has to
    // follow the view as well as lead it.
    QWheelEvent wheel(QPointF(300, 50), view().mapToGlobal(QPointF(300, 50)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view(), &wheel);
    EXPECT_GT(view().viewStart(), before);
    EXPECT_EQ(bar.value(), view().scrollPixel());

    const double anchor = view().timeAt(300);
    const double scale = view().secondsPerPixel();
    QWheelEvent zoom(QPointF(300, 50), view().mapToGlobal(QPointF(300, 50)), {}, QPoint(0, 120), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view(), &zoom);
    EXPECT_LT(view().secondsPerPixel(), scale);
    EXPECT_NEAR(view().timeAt(300), anchor, 1e-6);

    const double start = view().viewStart();
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(300));
    // Dragging 50 pixels to the left pulls the content along, so the start moves later by 50
    // pixels' worth of time.
    QTest::mouseMove(&view(), at(250));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(250));
    EXPECT_NEAR(view().viewStart(), start + 50 * view().secondsPerPixel(), 1e-9);
}

TEST_F(WaveformViewTest, FollowingThePlayheadTurnsThePage)
{
    view().setFollowing(false);
    view().setPlayhead(200.0);
    EXPECT_DOUBLE_EQ(view().viewStart(), 90.0);
    view().setFollowing(true);
    view().setPlayhead(201.0);
    EXPECT_LE(view().viewStart(), 201.0);
    EXPECT_GT(view().viewEnd(), 201.0);
}

// The colour of the topmost lit pixel in column `x` below the ruler, and its row.
std::pair<int, QColor> topOfColumn(const QImage& image, int x)
{
    // Rows run downwards, so the first match is the highest lit one; a row of -1 means the column
    // has none.
    for (int y = WaveformView::RulerHeight + 1; y < image.height(); ++y) {
        const QColor color = image.pixelColor(x, y);
        if (color.red() > 80 || color.blue() > 120)
            return {y, color};
    }
    return {-1, {}};
}

TEST_F(WaveformViewTest, PeaksAndLevelsStandInTheirColumnsAndDecibelsLiftQuietOnes)
{
    view().setClip(0.0, kDuration);
    // One entry per view column over exactly the shown range, so index c is the column at x = c.
    DetailLevels levels{90.0, 150.0, std::vector<float>(kWidth, 0.0f), std::vector<float>(kWidth, 0.0f),
                        std::vector<float>(kWidth, 0.0f)};
    // Loud at columns 100-199, 20 dB down at 300-399, silent elsewhere.
    for (size_t c = 100; c < 200; ++c) {
        levels.lows[c] = -0.9f;
        levels.highs[c] = 0.9f;
        levels.rms[c] = 0.5f;
    }
    for (size_t c = 300; c < 400; ++c) {
        levels.lows[c] = -0.1f;
        levels.highs[c] = 0.1f;
        levels.rms[c] = 0.05f;
    }
    view().setLevels(levels);
    const QImage linear = view().grab().toImage();
    const auto [loudTop, loudColor] = topOfColumn(linear, 150);
    const auto [quietTop, quietColor] = topOfColumn(linear, 350);
    const auto [silentTop, silentColor] = topOfColumn(linear, 250);
    ASSERT_GT(loudTop, 0);
    ASSERT_GT(quietTop, 0);
    EXPECT_LT(loudTop, quietTop);
    // The zero line: half of what is left below the ruler after a 2 pixel margin at top and
    // bottom.
    const int middle = WaveformView::RulerHeight + 2 + (view().height() - WaveformView::RulerHeight - 4) / 2;
    // Silence still has to light a pixel at or near the zero line; a blank column returns -1 and
    // fails here.
    EXPECT_GE(silentTop, middle - 1);
    // The quiet passage stands a tenth of the loud one's height in proportion...
    EXPECT_NEAR(double(middle - quietTop) / (middle - loudTop), 0.1 / 0.9, 0.05);
    // ...and two thirds of it in dB over 60 dB.
    m_panel.decibelsButton().click();
    const QImage decibels = view().grab().toImage();
    const int quietDb = topOfColumn(decibels, 350).first;
    const int loudDb = topOfColumn(decibels, 150).first;
    // 0.1 is -20 dB and 0.9 about -0.92 dB, so the heights compare as 40 to 59.08, or 0.677; the
    // tolerance allows for whole rows.
    EXPECT_NEAR(double(middle - quietDb) / (middle - loudDb), (60.0 - 20.0) / (60.0 - 0.92), 0.05);
    // The RMS level shows inside the peaks, in a colour of its own.
    const QColor rmsColor = decibels.pixelColor(150, middle - 2);
    EXPECT_NE(rmsColor, loudColor);
}

} // namespace

namespace {

// A mark shows as a strip under the ruler over its stretch, with its number in a tab at its start; none shows
// outside it, and marks that went leave nothing.
TEST_F(WaveformViewTest, MarksStripTheirStretchUnderTheRuler)
{
    // 90 s at x 0, 0.1 s a pixel: the mark from 100 to 120 s spans x 100 to 300.
    view().setMarks({{100.0, 120.0, 1}}, 1);
    const int y = WaveformView::RulerHeight + 1;
    const QImage marked = view().grab().toImage();
    const QColor accent = marked.pixelColor(200, y);
    EXPECT_GT(accent.red(), accent.blue() + 80) << "the strip is the skin's orange";
    EXPECT_EQ(marked.pixelColor(350, y), view().grab().toImage().pixelColor(450, y)) << "nothing past its end";
    // The tab: the number's dark ink on the accent, just after the start.
    bool ink = false;
    for (int x = 101; x < 114; ++x)
        ink = ink || marked.pixelColor(x, y + 5).lightness() < 80;
    EXPECT_TRUE(ink);
    view().setMarks({});
    EXPECT_NE(view().grab().toImage().pixelColor(200, y), accent);
}

} // namespace
