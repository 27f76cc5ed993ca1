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
    QSignalSpy shadow(&window, &CustomWindow::shadowInvalidated);

    DrawRecorder canvas(Size{30, 30});
    view->drawRect(canvas, Rect(0, 0, 30, 30));
    ASSERT_EQ(canvas.fills().size(), 1u);
    EXPECT_EQ(quad(canvas.fills()[0].dest), quad(Rect(0, 0, 30, 30)));
    EXPECT_EQ(canvas.fills()[0].color.alpha(), 0);
    EXPECT_EQ(canvas.fills()[0].op, CompositeOp::Copy);
    EXPECT_TRUE(canvas.draws().empty());
    EXPECT_EQ(shadow.count(), 1) << "the shadow is refreshed even with no image";

    view->setBgImage(filledImage(40, 20, Qt::red));
    canvas.clear();
    view->drawRect(canvas, Rect(0, 0, 30, 30));
    ASSERT_EQ(canvas.draws().size(), 1u);
    EXPECT_EQ(quad(canvas.draws()[0].dest), quad(Rect(0, 0, 40, 20)));
    EXPECT_EQ(canvas.draws()[0].op, CompositeOp::SourceOver);
    EXPECT_EQ(shadow.count(), 2);
}

TEST(CustomView, RealPixelsAreClearWhereTheImageDoesNotReach)
{
    CustomView view;
    view.resize(30, 30);
    view.setBgImage(filledImage(40, 20, Qt::red));
    Image target = filledImage(30, 30, Qt::blue);
    {
        ImageCanvas canvas(target);
        view.drawRect(canvas, Rect(0, 0, 30, 30));
    }
    EXPECT_EQ(pixel(target, 0, 0), QColor(Qt::red));
    EXPECT_EQ(pixel(target, 29, 19), QColor(Qt::red));
    EXPECT_EQ(pixel(target, 5, 25).alpha(), 0);
}

TEST(CustomView, TheTwoBackgroundsLoadTheirNamedResources)
{
    ResourceFolder resources;
    resources.add(QStringLiteral("main_bg.png"), filledImage(64, 40, Qt::red).qimage());
    resources.add(QStringLiteral("editringtonebg.png"), filledImage(42, 32, Qt::blue).qimage());
    MainView main;
    main.awakeFromNib();
    EXPECT_EQ(main.bgImage().size(), (Size{64, 40}));
    EditRingtoneView manager;
    manager.awakeFromNib();
    EXPECT_EQ(manager.bgImage().size(), (Size{42, 32}));
}
