/*
 * Checks how the skin views draw their background images and how the main window's skin is
 * stretched. The CustomView tests look first at recorded drawing operations and then at real
 * pixels. The MainView tests first prove MainView::stretchedSkin on a patterned image, then use
 * its result as the reference for what the view paints. The last test compares the slices that
 * MainView::slices makes with an uncut skin stretched the same way.
 */
#include "ui/skin/CustomView.h"
#include "ui/skin/CustomWindow.h"
#include "ui/skin/EditRingtoneView.h"
#include "ui/skin/MainView.h"

#include "SkinTestSupport.h"
#include "platform/kit/ImageCanvas.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(CustomView, ErasesToClearThenDrawsTheImageUnscaledAtTheOrigin)
{
    CustomWindow window(Rect(0, 0, 30, 30), 0, 0, false);
    auto* view = new CustomView;
    window.setContentView(view);
    // The spy is not reset between the two draws, so its count goes from 1 to 2.
    QSignalSpy shadow(&window, &CustomWindow::shadowInvalidated);

    DrawRecorder canvas(Size{30, 30});
    view->drawRect(canvas, Rect(0, 0, 30, 30));
    ASSERT_EQ(canvas.fills().size(), 1u);
    EXPECT_EQ(quad(canvas.fills()[0].dest), quad(Rect(0, 0, 30, 30)));
    // A clear colour has to be copied: drawn over the old pixels with SourceOver it would leave
    // them as they were.
    EXPECT_EQ(canvas.fills()[0].color.alpha(), 0);
    EXPECT_EQ(canvas.fills()[0].op, CompositeOp::Copy);
    EXPECT_TRUE(canvas.draws().empty());
    EXPECT_EQ(shadow.count(), 1) << "the shadow is refreshed even with no image";

    view->setBgImage(filledImage(40, 20, Qt::red));
    // Drops the first draw's records, so the single image expected below belongs to the second
    // draw.
    canvas.clear();
    view->drawRect(canvas, Rect(0, 0, 30, 30));
    ASSERT_EQ(canvas.draws().size(), 1u);
    // The image keeps its 40 x 20 size although the view is 30 x 30: it is neither scaled nor cut
    // to fit.
    EXPECT_EQ(quad(canvas.draws()[0].dest), quad(Rect(0, 0, 40, 20)));
    EXPECT_EQ(canvas.draws()[0].op, CompositeOp::SourceOver);
    EXPECT_EQ(shadow.count(), 2);
}

TEST(CustomView, RealPixelsAreClearWhereTheImageDoesNotReach)
{
    CustomView view;
    view.resize(30, 30);
    view.setBgImage(filledImage(40, 20, Qt::red));
    // The target starts blue, so a pixel the view failed to erase would show.
    Image target = filledImage(30, 30, Qt::blue);
    {
        // The inner block ends the canvas before the target's pixels are read.
        ImageCanvas canvas(target);
        view.drawRect(canvas, Rect(0, 0, 30, 30));
    }
    EXPECT_EQ(pixel(target, 0, 0), QColor(Qt::red));
    // Rows count upwards from the bottom, so the 20-row image covers rows 0 to 19 and runs past
    // the right edge at column 29. Row 25 lies above it and must be clear.
    EXPECT_EQ(pixel(target, 29, 19), QColor(Qt::red));
    EXPECT_EQ(pixel(target, 5, 25).alpha(), 0);
}

TEST(CustomView, TheTwoBackgroundsLoadTheirNamedResources)
{
    ResourceFolder resources;
    // The images are in the folder before either view is made and awakened.
    resources.add(QStringLiteral("main_bg.png"), filledImage(640, 400, Qt::red).qimage());
    resources.add(QStringLiteral("editringtonebg.png"), filledImage(42, 32, Qt::blue).qimage());
    MainView main;
    // Larger than the 640 x 400 image, so the outline shows the stretched size while the minimum
    // size hint stays at the image's own.
    main.resize(700, 450);
    main.awakeFromNib();
    EXPECT_EQ(main.outline().size(), QSize(700, 450)) << "the main skin fills the view";
    EXPECT_EQ(main.minimumSizeHint(), QSize(640, 400));
    EditRingtoneView manager;
    manager.awakeFromNib();
    EXPECT_EQ(manager.bgImage().size(), (Size{42, 32}));
}

// A skin whose every pixel differs from its neighbours, so any slice drawn in the wrong place shows.
QImage patternedSkin(int scale = 1)
{
    QImage skin(640 * scale, 400 * scale, QImage::Format_ARGB32_Premultiplied);
    skin.setDevicePixelRatio(scale);
    // Red and green repeat every 256 pixels and blue tells the repeats apart: (300, 333) gives red
    // 44, green 77 and blue 64 + 16 = 80. At scale 1 no two pixels share a colour.
    for (int y = 0; y < skin.height(); ++y)
        for (int x = 0; x < skin.width(); ++x)
            skin.setPixel(x, y, qRgba(x % 256, y % 256, (x / 256) * 64 + (y / 256) * 16, 255));
    return skin;
}

TEST(MainView, TheSkinStretchesItsBodyAndFooterAndKeepsItsHeaderAndCorners)
{
    const QImage skin = patternedSkin();
    // The last argument is where the footer's top goes. The skin's own footer starts at row 333,
    // so this size and footer ask for no stretching at all.
    EXPECT_EQ(MainView::stretchedSkin(skin, skin.size(), 333), skin) << "at its own size the skin is unchanged";

    const QImage big = MainView::stretchedSkin(skin, QSize(1000, 700), 600);
    ASSERT_EQ(big.size(), QSize(1000, 700));
    struct Case {
        const char* part;
        QPoint inSkin;
        QPoint inBig;
    };
    // Each point keeps its distance from the part it belongs to. Going from 640 x 400 to 1000 x
    // 700 moves the right corners by 360 and the bottom ones by 300, while rows at the footer's
    // top move by 600 - 333 = 267. The logo stays where it was.
    const Case cases[] = {
        {"the logo and title", {30, 30}, {30, 30}},        {"the top right corner", {630, 10}, {990, 10}},
        {"the bottom left corner", {5, 395}, {5, 695}},    {"the bottom right corner", {635, 390}, {995, 690}},
        {"the footer's hairline", {100, 333}, {100, 600}}, {"just below it", {100, 335}, {100, 602}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(big.pixel(k.inBig), skin.pixel(k.inSkin)) << k.part;

    // A skin of 1280 x 800 pixels at ratio 2. Sizes and footer positions are still given in
    // points, so the arguments match those for the plain skin.
    const QImage sharp = patternedSkin(2);
    const QImage sharpAtItsSize = MainView::stretchedSkin(sharp, QSize(640, 400), 333);
    EXPECT_EQ(sharpAtItsSize.devicePixelRatio(), 2.0);
    EXPECT_EQ(sharpAtItsSize, sharp) << "the sharp skin is cut at the same points";
    const QImage sharpBig = MainView::stretchedSkin(sharp, QSize(1000, 700), 600);
    ASSERT_EQ(sharpBig.size(), QSize(2000, 1400));
    // Both points lie 10 pixels from the right and bottom edges of their images.
    EXPECT_EQ(sharpBig.pixel(1990, 1390), sharp.pixel(1270, 790)) << "the bottom right corner";
    // Rows 1200 and 666 are the footer tops 600 and 333 at two pixels a point.
    EXPECT_EQ(sharpBig.pixel(200, 1200), sharp.pixel(200, 666)) << "the footer's hairline";
}

TEST(MainView, ThePaintedSkinIsCutForTheLastSizeAndFooterAfterManyChanges)
{
    ResourceFolder resources;
    const QImage skin = patternedSkin();
    resources.add(QStringLiteral("main_bg.png"), skin);
    QWidget window;
    auto* main = new MainView(&window);
    main->resize(640, 400);
    main->awakeFromNib();
    auto* footer = new QWidget(main);
    footer->setGeometry(0, 333, 640, 60);
    main->setFooter(footer);
    struct Step {
        QSize size;
        int footerTop;
    };
    // A start-up and a drag: sizes and footer places that are never painted, then the one that is.
    const Step steps[] = {{{651, 496}, 400}, {{800, 520}, 450}, {{700, 600}, 520}, {{900, 640}, 560}};
    // Each step has its own size and footer place, so a cut kept from an earlier one would not
    // match the reference below, which is made for the last: 900 x 640 with the footer at 560.
    for (const Step& step : steps) {
        main->resize(step.size);
        footer->move(0, step.footerTop);
    }
    window.resize(900, 640);
    const QImage cut = MainView::stretchedSkin(skin, QSize(900, 640), 560);
    EXPECT_EQ(main->outline(), cut);
    // Rendered where it stands: a region's top-left corner lands on the offset given.
    const auto painted = [&](const QRect& area) {
        QImage image(main->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Only DrawChildren is passed, which leaves out the window background that render draws by
        // default. A pixel the view does not paint therefore stays transparent and fails the
        // comparison.
        main->render(&image, area.topLeft(), QRegion(area), QWidget::DrawChildren);
        return image.copy(area);
    };
    EXPECT_EQ(painted(main->rect()), cut);
    // A repaint of a part, where the body stretches and across the footer's edge, draws just what the whole does.
    const QRect part(300, 500, 250, 90);
    // The part covers rows 500 to 589, so the footer's top at 560 falls inside it.
    EXPECT_EQ(painted(part), cut.copy(part));
}

// The largest step in any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    // EXPECT_EQ does not stop the function, so the loops keep to the area both images have.
    EXPECT_EQ(a.size(), b.size());
    int largest = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// The shipped skins' stretched middles are alike column by column: each is kept one column wide, and cuts to
// every size as the whole image does.
TEST(MainView, ASkinWhoseMiddleColumnsAreAlikeKeepsOneAndCutsTheSame)
{
    for (const char* name : {"main_bg.png", "main_bg@2x.png"}) {
        SCOPED_TRACE(name);
        QImage skin = Image::fromFile(QStringLiteral(BREVALLO_RESOURCES_DIR "/") + name).qimage();
        ASSERT_FALSE(skin.isNull());
        const qreal scale = QString(name).contains("@2x") ? 2.0 : 1.0;
        // The ratio is set before slicing, because the size in the slices is in points: 1280 x 800
        // pixels at ratio 2 must come out as 640 x 400.
        skin.setDevicePixelRatio(scale);
        const MainView::Slices narrow = MainView::slices(skin);
        EXPECT_EQ(narrow.middle, 1);
        // The 360-point middle shrinks to one pixel column: 640 - 360 + 1 = 281 pixels wide, or
        // 1280 - 720 + 1 = 561 for the sharp skin.
        EXPECT_EQ(narrow.image.width(), skin.width() - qRound(360 * scale) + 1);
        EXPECT_EQ(narrow.size, QSize(640, 400));
        // The reference is built by hand with the whole middle left in, so both ways go through
        // the same stretching code and differ only in the middle's width.
        MainView::Slices whole{skin, scale, qRound(360 * scale), QSize(640, 400)};
        // The scale travels in its own field, so the image itself is handed over at ratio 1.
        whole.image.setDevicePixelRatio(1.0);
        // The skin's own size, one point more each way, and two large stretches. Taking 67 from
        // the height keeps the footer as tall as in the skin, where 400 - 67 = 333.
        for (const QSize size : {QSize(640, 400), QSize(641, 401), QSize(1000, 700), QSize(1920, 1080)}) {
            SCOPED_TRACE(size.width());
            EXPECT_LE(largestDifference(MainView::stretchedSkin(narrow, size, size.height() - 67),
                                        MainView::stretchedSkin(whole, size, size.height() - 67)),
                      1)
                << "at most a step of rounding where one column is stretched instead of many";
        }
    }
    // The pattern's neighbouring columns differ, so reducing the middle to one column would lose
    // detail; all 640 columns must remain.
    const MainView::Slices patterned = MainView::slices(patternedSkin());
    EXPECT_EQ(patterned.middle, 360) << "a middle with detail is kept whole";
    EXPECT_EQ(patterned.image.width(), 640);
}
