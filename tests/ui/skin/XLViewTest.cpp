/*
 * Checks a skinnable view: which background it paints, how it adopts buttons, and what copying and
 * archiving preserve. Most painting tests call drawBackground directly with a recorder, so no
 * window has to appear. The background comes from the view's image, its own colour or the
 * surrounding window, depending on the settings. Colours are shared objects, and several tests
 * depend on whether two references are the same object rather than the same shade.
 */
#include "ui/skin/XLView.h"

#include "SkinTestSupport.h"
#include "platform/kit/ImageCanvas.h"
#include "platform/kit/KeyedCoder.h"
#include "platform/kit/SequentialCoder.h"
#include "ui/skin/ParagraphStyle.h"
#include "ui/skin/ParameterAssertionFailure.h"
#include "ui/skin/SkinButton.h"
#include "ui/skin/WindowStyle.h"
#include "ui/skin/XLWindow.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// A view 40 x 30 inside a plain window whose background is green.
struct InWindow {
    QWidget window;
    // Owned by the window as its Qt parent, so it is deleted together with it.
    XLView* view;
    InWindow()
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::green);
        window.setPalette(palette);
        window.resize(100, 100);
        view = new XLView(&window);
        view->setGeometry(10, 10, 40, 30);
    }
    DrawRecorder draw()
    {
        // The canvas has the view's size, so recorded rectangles are in the view's own
        // coordinates.
        DrawRecorder canvas(Size{40, 30});
        view->drawBackground(canvas);
        return canvas;
    }
};

} // namespace

TEST(XLView, WithoutAColourOfItsOwnPaintsWithTheWindowsBackground)
{
    InWindow setup;
    DrawRecorder canvas = setup.draw();
    ASSERT_EQ(canvas.fills().size(), 1u);
    EXPECT_EQ(canvas.fills()[0].color, QColor(Qt::green));
    EXPECT_EQ(quad(canvas.fills()[0].dest), quad(Rect(0, 0, 40, 30)));
    // Copy replaces what is there instead of blending with it.
    EXPECT_EQ(canvas.fills()[0].op, CompositeOp::Copy);

    // A colour of the view's own takes precedence over the window's green.
    setup.view->setColorBackground(Color::fromQColor(Qt::red));
    EXPECT_EQ(setup.draw().fills()[0].color, QColor(Qt::red));
}

TEST(XLView, OnlyTheSharedBlackCountsAsNoColour)
{
    InWindow setup;
    // Equal in value to the shared black but a different object, so it is painted as a real black.
    setup.view->setColorBackground(Color::colorWithCalibratedRGBA(0, 0, 0, 1));
    EXPECT_EQ(setup.draw().fills()[0].color, QColor(Qt::black));

    // The shared black means "use the window's colour", but that meaning rests on the object's
    // identity. Decoding makes a new black object, so the decoded view paints black where the
    // encoded one would have shown green.
    setup.view->setColorBackground(Color::blackColor());
    KeyedCoder encoder;
    setup.view->encodeWithCoder(encoder);
    KeyedCoder decoder(encoder.data());
    std::unique_ptr<XLView> decoded = XLView::initWithCoder(decoder, &setup.window);
    ASSERT_NE(decoded, nullptr);
    EXPECT_NE(decoded->colorBackground(), Color::blackColor());
    DrawRecorder canvas(Size{40, 30});
    decoded->drawBackground(canvas);
    EXPECT_EQ(canvas.fills()[0].color, QColor(Qt::black));
}

TEST(XLView, InsideASkinnedWindowPaintsTheWindowsPatternUnderItself)
{
    XLWindow window(Rect(0, 0, 60, 40), WindowStyle::Titled, WindowStyle::BackingBuffered, false);
    window.show();
    QImage skin(60, 40, QImage::Format_ARGB32_Premultiplied);
    // One yellow column at x = 10 makes a shift of a single point visible.
    skin.fill(Qt::blue);
    for (int y = 0; y < 40; ++y)
        skin.setPixelColor(10, y, Qt::yellow);
    // The mode comes before the image because setting the image composes the pattern, and a later
    // mode change would not rebuild it.
    window.setFillMode(FillMode::Stretch);
    window.setImageBackground(Image(skin));
    XLView* view = new XLView(&window);
    // The view's left edge lies on the yellow column. Its own column 0 must therefore be yellow
    // and column 1 blue, which holds when the pattern is aligned to the window and not to the
    // view. Skin and window are both 60 x 40, so stretching moves nothing.
    view->setGeometry(10, 5, 20, 20);

    Image painted = Image::withSize({20, 20});
    {
        ImageCanvas canvas(painted);
        view->drawBackground(canvas);
    }
    EXPECT_EQ(pixel(painted, 0, 0), QColor(Qt::yellow));
    EXPECT_EQ(pixel(painted, 1, 0), QColor(Qt::blue));
}

TEST(XLView, WithNoColourAnywhereTheDrawingPassFails)
{
    // No parent and no colour set: the view holds the shared black, which counts as none, and
    // there is no surrounding window to ask.
    XLView view;
    view.resize(40, 30);
    DrawRecorder canvas(Size{40, 30});
    try {
        view.drawRect(canvas, Rect(0, 0, 40, 30));
        // Reached when nothing was thrown, which would otherwise let the test pass unnoticed.
        FAIL() << "expected a parameter failure";
    } catch (const ParameterAssertionFailure& failure) {
        EXPECT_EQ(failure.description(), QStringLiteral("Invalid parameter not satisfying: color"));
        EXPECT_EQ(failure.file(), QStringLiteral("XLView"));
        EXPECT_EQ(failure.method(), QStringLiteral("drawBackground"));
        // The failure carries the view itself, so a handler can tell which object was being drawn.
        EXPECT_EQ(failure.object(), &view);
    }
    EXPECT_EQ(view.colorBackground(), Color::blackColor());
    // A real paint ends its pass instead of taking the application down.
    EXPECT_NO_THROW(view.grab());
}

TEST(XLView, FillModesChooseTheDrawingAndTheColourFlagWins)
{
    InWindow setup;
    const Image image = filledImage(10, 10, Qt::red);
    setup.view->setImageBackgroundByImage(image);
    // Tiling 10 x 10 over 40 x 30 takes 4 x 3 = 12 draws, the first at y = 30 - 10 = 20. Mode 3
    // has no name and draws nothing, and it does not fall back to the colour either, as the empty
    // fills show.
    struct Case {
        FillMode mode;
        size_t draws;
        std::array<float, 4> firstDest;
    } cases[] = {
        {FillMode::Tile, 12, {0, 20, 10, 10}},
        {FillMode::Stretch, 1, {0, 0, 40, 30}},
        {FillMode::CornerPreserving, 1, {0, 0, 40, 30}},
        {FillMode{3}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<qint32>(c.mode));
        setup.view->setFillMode(c.mode);
        DrawRecorder canvas = setup.draw();
        EXPECT_TRUE(canvas.fills().empty());
        ASSERT_EQ(canvas.draws().size(), c.draws);
        if (c.draws > 0) {
            EXPECT_EQ(quad(canvas.draws()[0].dest), c.firstDest);
        }
    }
    // The loop leaves the view in mode 3, which by itself neither draws nor fills, so the one fill
    // here comes from the flag.
    setup.view->setUseBackgroundColor(true);
    DrawRecorder canvas = setup.draw();
    EXPECT_TRUE(canvas.draws().empty());
    EXPECT_EQ(canvas.fills().size(), 1u);
}

TEST(XLView, BorderIsDrawnAlongTheBoundsAndTheBackgroundStaysInside)
{
    InWindow setup;
    setup.view->setDrawBorder(true);
    setup.view->setColorBorder(Color::fromQColor(Qt::magenta));
    DrawRecorder canvas = setup.draw();
    const auto frames = canvas.operations(RecordingCanvas::Kind::FrameRect);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(quad(frames[0].dest), quad(Rect(0, 0, 40, 30)));
    EXPECT_EQ(frames[0].color, QColor(Qt::magenta));
    // The border takes one point on each side: 40 - 2 = 38 and 30 - 2 = 28.
    EXPECT_EQ(quad(canvas.fills()[0].dest), quad(Rect(1, 1, 38, 28)));

    setup.view->setImageBackgroundByImage(filledImage(10, 10, Qt::red));
    for (FillMode mode : {FillMode::Stretch, FillMode::CornerPreserving}) {
        setup.view->setFillMode(mode);
        EXPECT_EQ(quad(setup.draw().draws()[0].dest), quad(Rect(1, 1, 38, 28)));
    }
    // Tiles hang from the inner top-left corner and overhang the right and bottom border lines.
    setup.view->setFillMode(FillMode::Tile);
    // The inner area spans x from 1 to 39 and its top is at y = 29, so the first tile starts at 29
    // - 10 = 19. The fourth column starts at x = 31 and the third row at y = -1.
    const DrawRecorder tiles = setup.draw();
    EXPECT_EQ(quad(tiles.draws()[0].dest), quad(Rect(1, 19, 10, 10)));
    EXPECT_EQ(quad(tiles.draws().back().dest), quad(Rect(31, -1, 10, 10)));
}

TEST(XLView, AddSubviewRestylesAButtonTitleOnce)
{
    XLView view;
    auto* button = new SkinButton;
    // The red and the left alignment are there to be lost: restyling replaces the title's
    // attributes instead of adding to them.
    button->setAttributedTitle(
        AttributedString(QStringLiteral("OK"), {{AttributedString::ForegroundColorAttributeName, QColor(Qt::red)}}));
    button->setAlignment(TextAlignment::Left);
    view.addSubview(button);

    EXPECT_EQ(button->parentWidget(), &view);
    EXPECT_EQ(button->alignment(), TextAlignment::Centred);
    const auto attributes = button->attributedTitle().attributesAtIndex(0);
    // The title's text is also stored as an attribute, under the name "key".
    EXPECT_EQ(attributes.value(QStringLiteral("key")).toString(), QStringLiteral("OK"));
    EXPECT_FALSE(attributes.contains(AttributedString::ForegroundColorAttributeName));
    const auto style = attributes.value(AttributedString::ParagraphStyleAttributeName).value<ParagraphStyle>();
    EXPECT_EQ(style.lineBreakMode, LineBreakMode::TruncateTail);
    EXPECT_EQ(style.alignment, TextAlignment::Centred);

    // A button that was already added keeps later changes: the second call must leave both its
    // alignment and its title alone.
    button->setAlignment(TextAlignment::Right);
    const AttributedString before = button->attributedTitle();
    view.addSubview(button);
    EXPECT_EQ(button->alignment(), TextAlignment::Right);
    EXPECT_EQ(button->attributedTitle(), before);

    // With no title there is nothing to restyle, so no attributes may appear. A widget that is not
    // a button is just given its new parent.
    auto* untitled = new SkinButton;
    view.addSubview(untitled);
    EXPECT_TRUE(untitled->attributedTitle().attributesAtIndex(0).isEmpty());
    auto* field = new QLineEdit(QStringLiteral("text"));
    view.addSubview(field);
    EXPECT_EQ(field->parentWidget(), &view);
}

TEST(XLView, CopySharesTheImageAndLeavesFrameAndChildrenBehind)
{
    XLView view;
    view.setGeometry(5, 5, 40, 30);
    // A child is needed here, or the empty list of the copy would prove nothing.
    new XLView(&view);
    view.setSplitterHorizontal(3);
    view.setSplitterVertical(-4);
    view.setImageBackgroundByImage(filledImage(4, 4, Qt::red));
    view.setColorBackground(Color::fromQColor(Qt::red));
    view.setColorBorder(Color::fromQColor(Qt::blue));
    view.setFillMode(FillMode::Stretch);
    view.setUseBackgroundColor(true);
    view.setDrawBorder(true);

    const std::unique_ptr<XLView> copy = view.copy();
    EXPECT_TRUE(copy->imageBackground().isSameImage(view.imageBackground()));
    EXPECT_EQ(copy->splitterHorizontal(), 3);
    // Splitters are stored as given; a negative one is not turned into a position here.
    EXPECT_EQ(copy->splitterVertical(), -4);
    // Comparing references shows that the copy shares the colour object instead of holding an
    // equal one.
    EXPECT_EQ(copy->colorBackground(), view.colorBackground());
    EXPECT_EQ(copy->colorBorder(), view.colorBorder());
    EXPECT_EQ(copy->fillMode(), FillMode::Stretch);
    EXPECT_TRUE(copy->useBackgroundColor());
    EXPECT_TRUE(copy->drawBorder());
    EXPECT_EQ(copy->geometry().topLeft(), QPoint(0, 0));
    EXPECT_TRUE(copy->children().isEmpty());
}

TEST(XLView, BothArchiveFormsRestoreAllEightFields)
{
    XLView view;
    view.setGeometry(1, 2, 40, 30);
    // The values differ from those an empty archive yields, so a field that was skipped on writing
    // or reading shows up.
    view.setSplitterHorizontal(7);
    view.setSplitterVertical(-3);
    view.setImageBackgroundByImage(filledImage(4, 5, Qt::red));
    view.setColorBackground(Color::fromQColor(Qt::red));
    view.setColorBorder(Color::fromQColor(Qt::blue));
    view.setFillMode(FillMode::Stretch);
    view.setUseBackgroundColor(true);
    view.setDrawBorder(true);

    KeyedCoder keyed;
    view.encodeWithCoder(keyed);
    SequentialCoder sequential;
    view.encodeWithCoder(sequential);
    KeyedCoder keyedReader(keyed.data());
    SequentialCoder sequentialReader(sequential.data());
    // Both readers go through the same initWithCoder and must give the same view. Geometry is
    // restored as well, unlike in a copy.
    for (Coder* coder : {static_cast<Coder*>(&keyedReader), static_cast<Coder*>(&sequentialReader)}) {
        SCOPED_TRACE(coder->allowsKeyedCoding() ? "keyed" : "sequential");
        const std::unique_ptr<XLView> decoded = XLView::initWithCoder(*coder);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->geometry(), view.geometry());
        EXPECT_EQ(decoded->splitterHorizontal(), 7);
        EXPECT_EQ(decoded->splitterVertical(), -3);
        EXPECT_EQ(decoded->imageBackground().size(), (Size{4, 5}));
        // Decoded colours are new objects, so their values are compared, after making sure that
        // there is one to read.
        ASSERT_NE(decoded->colorBackground(), nullptr);
        EXPECT_EQ(decoded->colorBackground()->rgba(), QColor(Qt::red));
        ASSERT_NE(decoded->colorBorder(), nullptr);
        EXPECT_EQ(decoded->colorBorder()->rgba(), QColor(Qt::blue));
        EXPECT_EQ(decoded->fillMode(), FillMode::Stretch);
        EXPECT_TRUE(decoded->useBackgroundColor());
        EXPECT_TRUE(decoded->drawBorder());
    }

    // An archive without entries still gives a view, with zero and false for what is missing. Its
    // background colour is null and not the shared black that a newly built view starts with.
    KeyedCoder empty(KeyedCoder().data());
    const std::unique_ptr<XLView> bare = XLView::initWithCoder(empty);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->splitterHorizontal(), 0);
    EXPECT_EQ(bare->fillMode(), FillMode::Tile);
    EXPECT_EQ(bare->colorBackground(), nullptr);
    EXPECT_TRUE(bare->imageBackground().isNull());
    EXPECT_FALSE(bare->useBackgroundColor());
}

// Archives written before keep their meaning: each fill mode is stored under its fixed number, and a number
// outside the three survives a round trip (it draws nothing).
TEST(XLView, FillModesAreArchivedByTheirNumbers)
{
    const struct Case {
        FillMode mode;
        qint32 number;
    } cases[] = {{FillMode::Tile, 0}, {FillMode::Stretch, 1}, {FillMode::CornerPreserving, 2}, {FillMode{9}, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        XLView view;
        view.setFillMode(c.mode);
        KeyedCoder keyed;
        view.encodeWithCoder(keyed);
        KeyedCoder reader(keyed.data());
        // Reads the stored number directly, so a change of key or numbering fails here even if
        // encoding and decoding still agree with each other.
        EXPECT_EQ(reader.decodeInt32ForKey(QStringLiteral("fillMode")), c.number);
        // A second coder on the same data keeps the decoding apart from the direct read above.
        KeyedCoder again(keyed.data());
        const std::unique_ptr<XLView> decoded = XLView::initWithCoder(again);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->fillMode(), c.mode);
    }
}
