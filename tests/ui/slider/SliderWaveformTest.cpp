/*
 * Checks how the clip slider draws a waveform and marked ranges, and how WaveformPeaks stores its
 * columns. Each slider test sets up the fixture's slider, has draw() paint it onto a recording
 * canvas, and picks out the operations it wants by their size. A waveform column is a fill one
 * point wide, a range strip is a wider and low fill, and the selection band is the image 10 points
 * high. The sizes set in the fixture therefore matter to the checks.
 */
#include "tests/support/PrintTo.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/ui/slider/SliderTestSupport.h"
#include "ui/slider/EditClipSlider.h"

#include <gtest/gtest.h>

using namespace slidertest;

namespace {

using Op = RecordingCanvas::Operation;

// 264 points wide over 128 seconds: a time t lies at x = 2t + 4, the timeline spans x = 4 to 260.
constexpr float Width = 264;
constexpr float Height = 40;
constexpr float Duration = 128;
// The timeline is 256 points wide, so a column takes one point and half a second: column c stands
// at x = c + 4.
constexpr int Columns = 256;

struct Drawn {
    RecordingCanvas canvas{Size{Width, Height}};
    std::vector<Op> fills;
};

Drawn draw(EditClipSlider& slider)
{
    Drawn drawn;
    slider.drawRect(drawn.canvas, Rect(0, 0, Width, Height));
    for (const Op& op : drawn.canvas.operations(RecordingCanvas::Kind::FillRect)) {
        // Only fills exactly one point wide count as waveform columns; the full record stays in
        // the canvas for tests that need the rest.
        if (op.dest.width() == 1.0f)
            drawn.fills.push_back(op);
    }
    return drawn;
}

class SliderWaveform : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_slider.resize(static_cast<int>(Width), static_cast<int>(Height));
        m_slider.setImageBackground(solidImage(50, 16, Qt::black));
        // Its height of 10 is how a test below recognises the band, so no other image here may
        // share it.
        m_slider.setImageForeground(solidImage(320, 10, Qt::yellow));
        m_slider.setImageLeftTriangle(solidImage(14, 8, Qt::red));
        m_slider.setImageRightTriangle(solidImage(14, 8, Qt::blue));
        m_slider.setTotalDuration(Duration);
        // The selection covers the whole timeline, so the band lies over the waveform wherever
        // columns are drawn.
        m_slider.setSelectionRangeStartPosition(0);
        m_slider.setSelectionRangeEndPosition(Duration);
    }

    EditClipSlider m_slider{Rect(0, 0, Width, Height)};
};

TEST_F(SliderWaveform, PeaksStandInTheirColumnsOnTheBar)
{
    // Loud from 32 to 64 s (columns 64 to 127), near silent elsewhere.
    WaveformPeaks peaks(Columns);
    std::vector<float> lows(Columns, -0.01f);
    std::vector<float> highs(Columns, 0.01f);
    for (int c = 64; c < 128; ++c) {
        lows[static_cast<size_t>(c)] = -1.0f;
        highs[static_cast<size_t>(c)] = 1.0f;
    }
    // The first argument is the column where the values start, so this fills all 256.
    peaks.merge(0, lows, highs);
    m_slider.setWaveform(peaks);
    const Drawn drawn = draw(m_slider);
    ASSERT_EQ(drawn.fills.size(), 256u);
    const Rect bar = m_slider.sliderRegion();
    for (const Op& fill : drawn.fills) {
        SCOPED_TRACE("x " + std::to_string(fill.dest.minX()));
        // The inverse of x = 2t + 4: x = 68 is 32 s and counts as loud, while x = 132 is 64 s and
        // no longer does.
        const float seconds = (fill.dest.minX() - 4.0f) / 2.0f;
        const bool loud = seconds >= 32.0f && seconds < 64.0f;
        EXPECT_GE(fill.dest.minY(), bar.minY());
        // The bar is as high as the 16-point background image, and even a full-scale peak must
        // stay within it.
        EXPECT_LE(fill.dest.maxY(), bar.minY() + 16.0f);
        if (loud)
            EXPECT_GT(fill.dest.height(), 12.0f);
        else
            EXPECT_LE(fill.dest.height(), 1.0f);
    }
}

TEST_F(SliderWaveform, LayerSitsUnderTheBandAndGrowsAsColumnsArrive)
{
    // Peaks with no columns merged yet must draw nothing and leave the band as it is without a
    // waveform.
    m_slider.setWaveform(WaveformPeaks(Columns));
    const Drawn none = draw(m_slider);
    EXPECT_TRUE(none.fills.empty());
    // Without a waveform the band is drawn whole; over one it lets the waveform through.
    for (const Op& op : none.canvas.operations(RecordingCanvas::Kind::DrawImage))
        EXPECT_EQ(op.fraction, 1.0f);

    // Fills columns 10 and 11 only, so two fills are expected, the first at x = 10 + 4 = 14.
    m_slider.mergeWaveform(10, {-0.5f, -0.5f}, {0.5f, 0.5f});
    const Drawn some = draw(m_slider);
    ASSERT_EQ(some.fills.size(), 2u);
    EXPECT_EQ(some.fills[0].dest.minX(), 14.0f);
    const std::vector<Op> all = some.canvas.operations();
    // The record is in drawing order, so a lower index lies underneath. The total count stands for
    // "not found": with no fill at all, firstFill would stay at that count and fail the comparison
    // with the band.
    size_t firstFill = all.size();
    size_t band = all.size();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind == RecordingCanvas::Kind::FillRect && all[i].dest.width() == 1.0f && firstFill == all.size())
            firstFill = i;
        if (all[i].kind == RecordingCanvas::Kind::DrawImage && all[i].dest.height() == 10.0f)
            band = i;
    }
    ASSERT_LT(band, all.size());
    EXPECT_LT(firstFill, band);
    EXPECT_LT(all[band].fraction, 1.0f);
}

TEST_F(SliderWaveform, GeometryAndHitAreasStayAsTheyWere)
{
    const Rect bar = m_slider.sliderRegion();
    const Rect marker = m_slider.sliderUpperCursorRegion();
    // Both conversions use the middle of the timeline: 64 s lies at 2 * 64 + 4 = 132. They are
    // taken before the waveform is set, to be compared afterwards.
    const float x = m_slider.convertTimesToPixels(64.0f);
    const float t = m_slider.convertPixelsToTimes(132.0f);
    WaveformPeaks peaks(Columns);
    peaks.merge(0, std::vector<float>(Columns, -1.0f), std::vector<float>(Columns, 1.0f));
    m_slider.setWaveform(peaks);
    EXPECT_EQ(m_slider.sliderRegion(), bar);
    EXPECT_EQ(m_slider.sliderUpperCursorRegion(), marker);
    EXPECT_EQ(m_slider.convertTimesToPixels(64.0f), x);
    EXPECT_EQ(m_slider.convertPixelsToTimes(132.0f), t);
}

TEST(WaveformPeaks, SpanTakesTheExtremesOfTheColumnsItCovers)
{
    WaveformPeaks peaks(4);
    EXPECT_TRUE(peaks.isEmpty());
    EXPECT_FALSE(peaks.span(0.0, 1.0));
    peaks.merge(1, {-0.2f, -0.9f}, {0.3f, 0.1f});
    // Values beyond full scale are held to -1 and 1, as the whole span shows below. The second low
    // has no matching high and would fall past the last column, so it must leave no trace.
    peaks.merge(3, {-2.0f, 5.0f}, {2.0f});
    EXPECT_FALSE(peaks.isEmpty());
    // A span is given in fractions of the whole, here a quarter for each column. The first column
    // was never filled, so it has no extremes to give.
    EXPECT_FALSE(peaks.span(0.0, 0.25));
    EXPECT_EQ(peaks.span(0.25, 0.5), std::make_pair(-0.2f, 0.3f));
    // From 0.3 to 0.6 touches columns 1 and 2, even if only partly: the lower of -0.2 and -0.9,
    // and the higher of 0.3 and 0.1.
    EXPECT_EQ(peaks.span(0.3, 0.6), std::make_pair(-0.9f, 0.3f));
    EXPECT_EQ(peaks.span(0.0, 1.0), std::make_pair(-1.0f, 1.0f));
    // An empty span gives nothing, although column 2 at that place holds peaks.
    EXPECT_FALSE(peaks.span(0.6, 0.6));
}

} // namespace

namespace {

// Each marked range is a strip across its stretch of the bar's top, the chosen one opaque and the rest not; the
// numbers sit on the strips' starts in the painted slider.
TEST_F(SliderWaveform, MarkedRangesStripTheBarWhereTheyLie)
{
    // A range is its start, its end and its number; the last argument picks the chosen one by that
    // number, not by its position in the list.
    m_slider.setMarkedRanges({{10, 40, 1}, {70, 100, 2}, {0, 0, 3}}, 2);
    const Drawn drawn = draw(m_slider);
    std::vector<Op> strips;
    for (const Op& op : drawn.canvas.operations(RecordingCanvas::Kind::FillRect)) {
        // Strips are told from waveform columns by being wider than one point, and from taller
        // fills by being under 6 points high.
        if (op.dest.width() > 1.0f && op.dest.height() < 6.0f)
            strips.push_back(op);
    }
    ASSERT_EQ(strips.size(), 2u) << "a range of no length is not drawn";
    const Rect bar = m_slider.sliderRegion();
    struct Expected {
        float from;
        float to;
        bool chosen;
    };
    // By x = 2t + 4, 10 to 40 s becomes 24 to 84 and 70 to 100 s becomes 144 to 204.
    const Expected expected[] = {{24, 84, false}, {144, 204, true}};
    for (size_t i = 0; i < strips.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(strips[i].dest.minX(), expected[i].from);
        EXPECT_FLOAT_EQ(strips[i].dest.maxX(), expected[i].to);
        EXPECT_GE(strips[i].dest.minY(), bar.minY());
        // The small allowance is for float rounding at the bar's top edge.
        EXPECT_LE(strips[i].dest.maxY(), bar.maxY() + 1e-3f);
        EXPECT_EQ(strips[i].color.alpha() == 255, expected[i].chosen);
    }
    EXPECT_EQ(m_slider.chosenRange(), 2);

    m_slider.setMarkedRanges({});
    for (const Op& op : draw(m_slider).canvas.operations(RecordingCanvas::Kind::FillRect))
        EXPECT_FALSE(op.dest.width() > 1.0f && op.dest.height() < 6.0f) << "a strip left after the ranges went";
}

} // namespace
