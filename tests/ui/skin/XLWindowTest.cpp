/*
 * Checks how the skinned windows keep their background pattern up to date, and how the special
 * windows fix their style and follow a drag. A skinned window composes its image into a pattern
 * colour of its own size; since colours are shared objects, an unchanged reference shows that
 * nothing was rebuilt. The drag tests cover the position arithmetic first, with rows counted
 * upwards, and then real mouse events in Qt's downward coordinates.
 */
#include "ui/skin/XLWindow.h"
#include "ui/skin/CustomWindow.h"
#include "ui/skin/EditRingtoneWindow.h"
#include "ui/skin/WindowStyle.h"

#include "SkinTestSupport.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Gives an invalid size if there is no pattern, which equals no real window size, so a missing
// pattern fails the comparison.
QSize patternSize(const XLWindow& window)
{
    const ColorRef color = window.backgroundColor();
    if (!color || !color->isPattern())
        return QSize();
    return color->patternImage().qimage().size();
}

} // namespace

TEST(XLWindow, RebuildsOnANewImageAndOnResizeButNotOnAModeChange)
{
    XLWindow window(Rect(100, 100, 120, 80), WindowStyle::Titled, WindowStyle::BackingBuffered, false);
    window.show();
    const ColorRef initial = window.backgroundColor();
    window.resize(130, 90);
    EXPECT_EQ(window.backgroundColor(), initial) << "no skin image: nothing to build";

    // Setting the image composes it at once, at the window's current size.
    window.setImageBackground(gridImage(20, 60));
    EXPECT_EQ(patternSize(window), QSize(130, 90));
    const ColorRef composed = window.backgroundColor();

    // These settings are only stored; the next resize applies them.
    window.setFillMode(FillMode::Stretch);
    window.setSplitterHorizontal(5);
    EXPECT_EQ(window.backgroundColor(), composed);

    window.resize(150, 100);
    EXPECT_EQ(patternSize(window), QSize(150, 100));
    EXPECT_NE(window.backgroundColor(), composed);

    const ColorRef stretched = window.backgroundColor();
    // None of these may replace the pattern: a path without a usable image is ignored, and a
    // resize in mode 7 composes nothing and keeps the last result.
    window.setImageBackgroundByPath(QString());
    window.setImageBackgroundByPath(QStringLiteral("/nonexistent/skin.png"));
    window.setFillMode(FillMode{7});
    window.resize(160, 100);
    EXPECT_EQ(window.backgroundColor(), stretched);
}

TEST(XLWindow, ComposesTheSkinWithItsSplittersInModeTwo)
{
    XLWindow window(Rect(0, 0, 60, 70), WindowStyle::Titled, WindowStyle::BackingBuffered, false);
    window.show();
    window.setImageBackground(gridImage(20, 30));
    // No mode or splitter was set, so this is what a new window starts with. Rows 29 to 68 repeat
    // row 28, and columns 15 to 54 repeat column 15.
    const Image pattern = window.backgroundColor()->patternImage();
    // Cut 40 up and 15 in, clamped to the 30-high skin at 29.
    EXPECT_EQ(pixel(pattern, 0, 35), gridColor(0, 28));
    EXPECT_EQ(pixel(pattern, 30, 0), gridColor(15, 0));
}

TEST(EditRingtoneWindow, AlwaysHasTheTexturedStyleBitAndItsOwnSkin)
{
    // The bit is added if it is absent and kept if it is present, so both masks end up equal.
    for (quint32 mask : {WindowStyle::Titled, WindowStyle::Titled | WindowStyle::TexturedBackground}) {
        EditRingtoneWindow window(Rect(0, 0, 100, 100), mask, WindowStyle::BackingBuffered, false);
        EXPECT_EQ(window.styleMask(), WindowStyle::Titled | WindowStyle::TexturedBackground);
    }
    ResourceFolder resources;
    // The file must exist before awakeFromNib, which loads the skin.
    resources.add(QStringLiteral("editringtonebg.png"), gridImage(50, 60).qimage());
    EditRingtoneWindow window(Rect(0, 0, 100, 100), WindowStyle::Titled, WindowStyle::BackingBuffered, false);
    window.show();
    window.awakeFromNib();
    EXPECT_EQ(window.imageBackground().size(), (Size{50, 60}));
    EXPECT_EQ(patternSize(window), window.size());
}

TEST(CustomWindow, IsBorderlessAndClearWhateverStyleIsAsked)
{
    // The requested title bar and close button are dropped, yet the window can still take the
    // keyboard.
    CustomWindow window(Rect(0, 0, 100, 80), WindowStyle::Titled | WindowStyle::Closable, 0, true);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.styleMask(), WindowStyle::Borderless);
    EXPECT_EQ(window.backgroundColor(), Color::clearColor());
    EXPECT_FALSE(window.isOpaque());
    EXPECT_TRUE(window.hasShadow());
    EXPECT_TRUE(window.canBecomeKeyWindow());
}

TEST(CustomWindow, DraggedOriginStopsTheTopEdgeAtTheScreenTop)
{
    const Rect screen(0, 0, 800, 600);
    // The origin is the mouse minus the grabbed point (10, 20). For mouse y = 590 that is 570, and
    // with a height of 100 the top would be at 670, so y becomes 600 - 100 = 500. The other three
    // sides have no limit.
    struct Case {
        Point mouse;
        Point expected;
    } cases[] = {
        {{300, 300}, {290, 280}},
        {{300, 590}, {290, 500}},
        {{-50, -400}, {-60, -420}},
        {{2000, 100}, {1990, 80}},
    };
    for (const Case& c : cases) {
        const Point origin = CustomWindow::draggedOrigin(c.mouse, Point{10, 20}, screen, 100);
        EXPECT_FLOAT_EQ(origin.x, c.expected.x);
        EXPECT_FLOAT_EQ(origin.y, c.expected.y);
    }
}

TEST(CustomWindow, DraggingTheBodyMovesTheWindowAndClampsAtTheTop)
{
    CustomWindow window(Rect(0, 0, 200, 100), 0, 0, false);
    window.move(100, 200);
    window.show();
    const QRect screen = window.screen()->geometry();
    const QPointF local(20, 30);
    QMouseEvent press(QEvent::MouseButtonPress, local, window.mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_FLOAT_EQ(window.initialLocation().x, 20);
    // Stored counting upwards: 100 - 30 = 70.
    EXPECT_FLOAT_EQ(window.initialLocation().y, 70);

    const auto dragTo = [&](QPointF global) {
        // The local position is worked out anew for each event, because the previous drag has
        // moved the window.
        QMouseEvent drag(QEvent::MouseMove, window.mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drag);
    };
    // The grabbed point stays under the mouse: 170 - 20 = 150 and 330 - 30 = 300.
    dragTo(QPointF(170, 330));
    EXPECT_EQ(window.pos(), QPoint(150, 300));
    // Far above the screen, y stops at its top edge while x still goes to -300 - 20 = -320.
    dragTo(QPointF(-300, screen.top() - 500));
    EXPECT_EQ(window.pos(), QPoint(-320, screen.top()));
}
