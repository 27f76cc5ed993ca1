/*
 * Checks the skin drawing helpers: tiling, stretching, composing a larger image from a cut-up
 * skin, and shortening text to a width. The drawing tests read the operations left in a recorder.
 * The composing tests use a grid image in which each pixel's colour tells its column and row, so a
 * result pixel shows which skin pixel it came from. The text tests mostly replace real font
 * measuring with a fixed width per character, which also logs the candidates in the order they
 * were tried.
 */
#include "ui/skin/XLDrawFunc.h"

#include "SkinTestSupport.h"
#include "tests/support/PrintTo.h"

#include <QFont>

#include <gtest/gtest.h>

#include <functional>

using namespace XLDrawFunc;

TEST(XLDrawFunc, TilesFromTheTopLeftAndOverhangsRightAndBottom)
{
    DrawRecorder canvas;
    const Image tile = filledImage(10, 10, Qt::red);
    drawBltImage(canvas, tile, Rect(0, 0, 25, 25));

    // Tiles go column by column, each from the top down. In a 25-high area the first 10-high tile
    // sits at y = 15, the next at 5 and the last at -5, half below the edge. Comparing whole
    // vectors checks this order as well as the positions.
    std::vector<std::array<float, 4>> expected;
    for (float x : {0.0f, 10.0f, 20.0f}) {
        for (float y : {15.0f, 5.0f, -5.0f})
            expected.push_back({x, y, 10, 10});
    }
    std::vector<std::array<float, 4>> drawn;
    for (const auto& draw : canvas.draws()) {
        drawn.push_back(quad(draw.dest));
        EXPECT_EQ(quad(draw.source), quad(Rect(0, 0, 10, 10)));
        EXPECT_EQ(draw.op, CompositeOp::SourceOver);
        EXPECT_FLOAT_EQ(draw.fraction, 1.0f);
    }
    EXPECT_EQ(drawn, expected);
}

TEST(XLDrawFunc, StretchDrawsTheWholeImageIntoTheRectangle)
{
    DrawRecorder canvas;
    // One draw takes the full 4 x 6 source, whatever the proportions of the destination.
    drawStretchImage(canvas, filledImage(4, 6, Qt::red), Rect(1, 2, 30, 40));
    ASSERT_EQ(canvas.draws().size(), 1u);
    EXPECT_EQ(quad(canvas.draws()[0].dest), quad(Rect(1, 2, 30, 40)));
    EXPECT_EQ(quad(canvas.draws()[0].source), quad(Rect(0, 0, 4, 6)));
    EXPECT_EQ(canvas.draws()[0].op, CompositeOp::SourceOver);
}

TEST(XLDrawFunc, UnusableImageOrEmptyDestinationDrawsNothing)
{
    const Image good = filledImage(10, 10, Qt::red);
    struct Case {
        const char* name;
        Image image;
        Rect dest;
    } cases[] = {
        {"zero width", good, Rect(0, 0, 0, 10)},
        {"zero height", good, Rect(0, 0, 10, 0)},
        {"absent image", Image(), Rect(0, 0, 10, 10)},
        {"zero-size image", Image(QImage()), Rect(0, 0, 10, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawRecorder canvas;
        drawBltImage(canvas, c.image, c.dest);
        drawStretchImage(canvas, c.image, c.dest);
        // The composing path must give up as well: makeImage returns an invalid image for the same
        // inputs, and nothing may be drawn from it.
        drawBltCornerThenStretchImage(canvas, c.image, c.dest, 3, 3);
        EXPECT_TRUE(canvas.draws().empty());
        EXPECT_FALSE(makeImage(c.image, c.dest.width(), c.dest.height(), 3, 3).isValid());
    }
    // A negative side counts as empty too, so tiling must end without a single draw.
    for (const Rect& negative : {Rect(0, 0, -10, 10), Rect(0, 0, 10, -10)}) {
        DrawRecorder canvas;
        drawBltImage(canvas, good, negative);
        EXPECT_TRUE(canvas.draws().empty());
    }
}

// A 20 x 30 grid composed 20 x 50 high: the bottom a rows are kept, rows above repeat row a - 1 on the left
// edge until the top T = 30 - a rows, which are the skin's top rows.
TEST(XLDrawFunc, MakeImageNormalisesTheHorizontalSplitter)
{
    const Image skin = gridImage(20, 30);
    // The cut is the number of rows kept at the bottom. Negative values count from the skin's top
    // and wrap by its height: -10 gives 20, and so does -40. 100 is limited to 29 and 0 is raised
    // to 1, but exactly 30 stays 30 and leaves no top piece.
    struct Case {
        qint32 splitter;
        int cut;
    } cases[] = {{-10, 20}, {-40, 20}, {100, 29}, {0, 1}, {30, 30}, {12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.splitter);
        const Image result = makeImage(skin, 20, 50, c.splitter, 10);
        ASSERT_TRUE(result.isValid());
        // For cut 20 the top piece is 10 high: rows 0 to 19 are kept, rows 20 to 39 repeat row 19,
        // and rows 40 to 49 show skin rows 20 to 29. Row 49 - top is the last repeated one.
        const int top = 30 - c.cut;
        EXPECT_EQ(pixel(result, 0, c.cut - 1), gridColor(0, c.cut - 1));
        EXPECT_EQ(pixel(result, 0, c.cut), gridColor(0, c.cut - 1));
        EXPECT_EQ(pixel(result, 0, 49 - top), gridColor(0, c.cut - 1));
        if (top > 0) {
            EXPECT_EQ(pixel(result, 0, 49), gridColor(0, 29));
        }
    }
    // The vertical splitter wraps by the width: -5 gives 20 - 5 = 15. Sideways the repeated column
    // is the one at the cut, 15, whereas upwards it is the row just below the cut. The right piece
    // is 5 wide and starts at x = 35, so x = 30 still shows column 15.
    const Image wide = makeImage(skin, 40, 30, 10, -5);
    EXPECT_EQ(pixel(wide, 14, 0), gridColor(14, 0));
    EXPECT_EQ(pixel(wide, 15, 0), gridColor(15, 0));
    EXPECT_EQ(pixel(wide, 30, 0), gridColor(15, 0));
}

TEST(XLDrawFunc, MakeImageRepeatsEdgeStripsAndFillsTheMiddleWithTheCentreColour)
{
    const Image skin = gridImage(20, 30);
    // Cuts of 10 rows and 8 columns leave right pieces 12 wide from x = 48 and top pieces 20 high
    // from y = 50. Result pixel (30, 65) is therefore skin row 10 + 15 = 25, and x = 55 is skin
    // column 8 + 7 = 15.
    const Image result = makeImage(skin, 60, 70, 10, 8);
    ASSERT_TRUE(result.isValid());
    EXPECT_EQ(result.size(), (Size{60, 70}));
    // Top strip: column 8 repeated sideways over the top pieces' height.
    EXPECT_EQ(pixel(result, 30, 65), gridColor(8, 25));
    // Bottom strip: column 8 below the cut.
    EXPECT_EQ(pixel(result, 30, 3), gridColor(8, 3));
    // Right strip: row 9 right of the cut.
    EXPECT_EQ(pixel(result, 55, 35), gridColor(15, 9));
    // Middle: the colour at column 8, row 10.
    EXPECT_EQ(pixel(result, 30, 35), gridColor(8, 10));
}

TEST(XLDrawFunc, MakeImageCopiesCornersWithTheirTransparency)
{
    QImage rounded = gridImage(20, 30).qimage();
    // QImage lines run downwards, so this is the bottom-left corner and the next one the
    // top-right, which lands at (59, 69) in the result.
    rounded.setPixelColor(0, 29, Qt::transparent);
    rounded.setPixelColor(19, 0, Qt::transparent);
    const Image result = makeImage(Image(rounded), 60, 70, 10, 10);
    EXPECT_EQ(pixel(result, 0, 0).alpha(), 0);
    EXPECT_EQ(pixel(result, 59, 69).alpha(), 0);
}

TEST(XLDrawFunc, MakeImageOfTheSkinsOwnSizeReproducesIt)
{
    QImage skin = gridImage(20, 30).qimage();
    skin.setPixelColor(0, 0, Qt::transparent);
    skin.setPixelColor(19, 29, QColor(0, 0, 0, 0));
    // The corner pieces add up to 10 + 10 columns and 10 + 20 rows, so no gap is left for strips
    // or a middle.
    const Image result = makeImage(Image(skin), 20, 30, 10, 10);
    EXPECT_EQ(result.qimage(), skin);
}

TEST(XLDrawFunc, MakeImageNarrowerThanTheSkinDrawsRightCornersOverLeft)
{
    const Image skin = gridImage(20, 30);
    const Image result = makeImage(skin, 12, 30, 10, 10);
    // R = 10, so the right pieces start at x = 2 and cover the left ones from there.
    EXPECT_EQ(pixel(result, 1, 5), gridColor(1, 5));
    // Result column 2 is the first of the right piece, skin column 10, and column 11 is the last,
    // 10 + 9 = 19.
    EXPECT_EQ(pixel(result, 2, 5), gridColor(10, 5));
    EXPECT_EQ(pixel(result, 11, 25), gridColor(19, 25));
}

TEST(XLDrawFunc, CornerThenStretchDrawsOneComposedImageOfTheDestinationsSize)
{
    DrawRecorder canvas;
    // The image is composed at 70 x 80 first, so the draw itself does not scale and the corners
    // keep their size.
    drawBltCornerThenStretchImage(canvas, gridImage(20, 30), Rect(5, 6, 70, 80), 10, 10);
    ASSERT_EQ(canvas.draws().size(), 1u);
    const auto draw = canvas.draws()[0];
    EXPECT_EQ(quad(draw.dest), quad(Rect(5, 6, 70, 80)));
    EXPECT_EQ(quad(draw.source), quad(Rect(0, 0, 70, 80)));
    EXPECT_EQ(draw.op, CompositeOp::SourceOver);
    EXPECT_EQ(pixel(draw.image, 0, 0), gridColor(0, 0));
}

namespace {

// Ten points per character; every measured text is logged.
struct MeasureLog {
    QStringList measured;
    // The returned function holds a pointer to this log, so the log must outlive it.
    TextMeasure measure()
    {
        return [this](const QString& text, const AttributedString::Attributes&) {
            measured << text;
            return 10.0f * static_cast<float>(text.length());
        };
    }
};

} // namespace

TEST(XLDrawFunc, TruncationTriesTheCandidatesOfEachMode)
{
    // Mode 4 cuts the tail, 3 the head, and 5 and 0 the middle, taking turns between the left and
    // right side. The first candidate that is no wider than the limit wins: "abc...hij" is 9 x 10
    // = 90 and fits 90 exactly. If none fits, the result is "..." even when that is too wide. Two
    // and three letters are measured once, whole.
    struct Case {
        const char* text;
        float width;
        qint32 mode;
        QStringList tried;
        QString result;
    } cases[] = {
        {"abcdef", 5, 4, {"abcdef", "abcde...", "abcd...", "abc...", "ab..."}, "..."},
        {"abcdef", 55, 4, {"abcdef", "abcde...", "abcd...", "abc...", "ab..."}, "ab..."},
        {"abcdefghij",
         5,
         5,
         {"abcdefghij", "abcde...ghij", "abcd...ghij", "abcd...hij", "abc...hij", "abc...ij", "ab...ij", "ab...j"},
         "..."},
        {"abcdefghij", 90, 0, {"abcdefghij", "abcde...ghij", "abcd...ghij", "abcd...hij", "abc...hij"}, "abc...hij"},
        {"abcdef", 5, 3, {"abcdef", "...bcdef", "...cdef", "...def", "...ef", "...f", "..."}, "..."},
        {"abcdefg", 65, 3, {"abcdefg", "...bcdefg", "...cdefg", "...defg", "...efg"}, "...efg"},
        {"ab", 5, 4, {"ab"}, "..."},
        {"abc", 5, 5, {"abc"}, "..."},
        {"fits", 40, 4, {"fits"}, "fits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 in %2, mode %3").arg(c.text).arg(c.width).arg(c.mode).toStdString());
        MeasureLog log;
        const QString result = stringByTruncatingStringWithAttributesForWidth(
            QString::fromLatin1(c.text), AttributedString(), c.width, c.mode, log.measure());
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(log.measured, c.tried);
    }
    MeasureLog log;
    // An empty text comes back without being measured, even for width 0.
    EXPECT_EQ(stringByTruncatingStringWithAttributesForWidth(QString(), AttributedString(), 0, 4, log.measure()),
              QString());
    EXPECT_TRUE(log.measured.isEmpty());
}

TEST(XLDrawFunc, TruncationMeasuresWithTheFontOfTheFirstCharacter)
{
    QFont large;
    large.setPixelSize(40);
    // The attributes come from a one-letter string, so the font is taken from its index 0 and
    // applied to the whole other text.
    const AttributedString attributes(QStringLiteral("x"), {{AttributedString::FontAttributeName, large}});
    const QString text = QStringLiteral("Brevallo ringtone");
    const float full = measureText(text, attributes.attributesAtIndex(0));
    // The large font must really be wider than the default, or the checks below could not tell
    // which one was used for measuring.
    ASSERT_GT(full, measureText(text, {}));
    EXPECT_EQ(stringByTruncatingStringWithAttributesForWidth(text, attributes, full, 4), text);
    const QString cut = stringByTruncatingStringWithAttributesForWidth(text, attributes, full / 2, 4);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("...")));
    EXPECT_LE(measureText(cut, attributes.attributesAtIndex(0)), full / 2);
}
