/*
 * Drives the two skin buttons with synthetic pointer events and checks what they show and send.
 * The ToolkitButton tests share a setup that gives the button a distinct image for each state, so
 * the shown image tells its state, and counts the actions sent. The LinkButton tests replace the
 * workspace opener with one that collects addresses, so a click is judged by what it would have
 * opened. Both helpers capture their own address in a callback and must stay in place while it is
 * installed.
 */
#include "ui/skin/LinkButton.h"
#include "ui/skin/ToolkitButton.h"

#include "SkinTestSupport.h"
#include "platform/kit/Workspace.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A shown window with one button in it. The window owns the button as its Qt parent, so a test
// that takes the button out of the window has to delete it.
struct ToolkitSetup {
    QWidget window;
    ToolkitButton* button;
    Image normal = filledImage(20, 20, Qt::gray);
    Image on = filledImage(20, 20, Qt::white);
    Image down = filledImage(20, 20, Qt::black);
    int actions = 0;
    QObject* sender = nullptr;

    ToolkitSetup()
    {
        window.resize(100, 100);
        button = new ToolkitButton(&window);
        button->setGeometry(10, 10, 20, 20);
        button->setNormalImage(normal);
        button->setOnImage(on);
        button->setDownImage(down);
        // Sets the shown image itself; the three calls above only supply the images for the
        // states.
        button->setImage(normal);
        button->setOverAction(
            [this](QObject* from) {
                ++actions;
                sender = from;
            },
            &window);
        window.show();
    }
    void enter()
    {
        // The button sits at (10, 10), so its local point (5, 5) is (15, 15) in the window.
        // Sending the event directly keeps the test independent of the real pointer.
        QEnterEvent event(QPointF(5, 5), QPointF(15, 15), button->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(button, &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(button, &event);
    }
    void press() { QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }
    void release() { QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }
    // Asks whether it is the same image, so a test sees which of the three was chosen.
    bool shows(const Image& image) const { return button->image().isSameImage(image); }
};

} // namespace

TEST(ToolkitButton, FollowsThePointerAndActsOnThePressOnceEnabled)
{
    ToolkitSetup setup;
    setup.button->setEnabled(true);
    // ebled() is the button's own flag, separate from the widget's isEnabled(), as the next test
    // shows.
    ASSERT_TRUE(setup.button->ebled());

    setup.enter();
    EXPECT_TRUE(setup.button->mouseInView());
    EXPECT_TRUE(setup.shows(setup.on));
    setup.press();
    // Three images are told apart here: "on" while hovering, "down" while pressed, and "on" again
    // after the release, since the pointer is still inside.
    EXPECT_TRUE(setup.shows(setup.down));
    EXPECT_EQ(setup.actions, 1) << "the action goes out on the press";
    EXPECT_EQ(setup.sender, setup.button);
    setup.release();
    EXPECT_TRUE(setup.shows(setup.on));
    EXPECT_EQ(setup.actions, 1);
    setup.leave();
    EXPECT_FALSE(setup.button->mouseInView());
    EXPECT_TRUE(setup.shows(setup.normal));

    setup.enter();
    // Disabled with the pointer still inside, the button must fall back to the normal image;
    // enabling it again must not bring the hover image back by itself.
    setup.button->setEnabled(false);
    EXPECT_TRUE(setup.shows(setup.normal));
    setup.button->setEnabled(true);
    EXPECT_TRUE(setup.shows(setup.normal)) << "enabling leaves the shown image";
}

TEST(ToolkitButton, IgnoresThePointerUntilEnabledWhateverTheWidgetState)
{
    ToolkitSetup setup;
    // A new widget is enabled for Qt, yet the button ignores the pointer until setEnabled(true)
    // has been called on it.
    ASSERT_TRUE(setup.button->isEnabled());
    EXPECT_FALSE(setup.button->ebled());
    setup.enter();
    EXPECT_FALSE(setup.button->mouseInView());
    EXPECT_TRUE(setup.shows(setup.normal));
    setup.press();
    setup.release();
    EXPECT_EQ(setup.actions, 0);
    EXPECT_TRUE(setup.shows(setup.normal));
}

TEST(ToolkitButton, PressWithoutPressedImageStillActsAndWithoutActionSendsNothing)
{
    ToolkitSetup setup;
    setup.button->setEnabled(true);
    setup.button->setDownImage(Image());
    setup.enter();
    setup.press();
    EXPECT_EQ(setup.actions, 1);
    // With no pressed image the hover image stays; a null image must not be shown in its place.
    EXPECT_TRUE(setup.shows(setup.on));

    // The second press has no action to send, so the count stays at 1.
    setup.button->setOverAction(ToolkitButton::Action(), nullptr);
    setup.press();
    EXPECT_EQ(setup.actions, 1);
}

TEST(ToolkitButton, ANewWindowGetsANewTrackingArea)
{
    ToolkitSetup setup;
    // The number stands for the tracking area in the current window: it is non-zero inside a
    // window, changes with the window and is 0 without a parent.
    const int first = setup.button->trackingRect();
    EXPECT_NE(first, 0);
    QWidget other;
    setup.button->setParent(&other);
    EXPECT_NE(setup.button->trackingRect(), 0);
    EXPECT_NE(setup.button->trackingRect(), first);
    setup.button->setParent(nullptr);
    EXPECT_EQ(setup.button->trackingRect(), 0);
    // The button has no parent now, so neither window deletes it.
    delete setup.button;
}

namespace {

// Collects addresses in place of opening them. It takes over from the opener installed before
// every test, which reports a failure.
struct OpenedLinks {
    QList<QUrl> urls;
    OpenedLinks()
    {
        Workspace::setOpener([this](const QUrl& url) {
            urls << url;
            return true;
        });
    }
    // The opener captures this object, so it is removed before the object goes away.
    ~OpenedLinks() { Workspace::setOpener({}); }
};

} // namespace

TEST(LinkButton, LinkAttributeTakesValidAddressesOnly)
{
    LinkButton button;
    button.setLinkAttribute(QString());
    EXPECT_TRUE(button.title().isEmpty());
    ASSERT_TRUE(button.linkURL());
    // An empty address still leaves a URL, the placeholder, but no title.
    EXPECT_EQ(*button.linkURL(), QUrl(LinkButton::PlaceholderAddress));

    const QString address = QStringLiteral("https://velmora.example/brevallo");
    button.setLinkAttribute(address);
    EXPECT_EQ(button.title(), address);
    EXPECT_EQ(*button.linkURL(), QUrl(address));
    const auto attributes = button.attributedTitle().attributesAtIndex(0);
    EXPECT_EQ(attributes.value(AttributedString::LinkAttributeName).toUrl(), QUrl(address));
    EXPECT_EQ(attributes.value(AttributedString::UnderlineStyleAttributeName).toInt(), 1);
    EXPECT_EQ(attributes.value(AttributedString::ForegroundColorAttributeName).value<QColor>(), QColor(Qt::blue));

    // The spaces make this address invalid, and the button must keep both the earlier title and
    // the earlier URL.
    button.setLinkAttribute(QStringLiteral("http://bad host/with spaces"));
    EXPECT_EQ(button.title(), address);
    EXPECT_EQ(*button.linkURL(), QUrl(address));

    button.setwordstype(QStringLiteral("Help"));
    // The whole attribute set is compared, which proves that the link and underline attributes are
    // gone and only the colour is left.
    EXPECT_EQ(button.attributedTitle().attributesAtIndex(0),
              (AttributedString::Attributes{{AttributedString::ForegroundColorAttributeName, QColor(Qt::yellow)}}));
}

TEST(LinkButton, CursorRectsNarrowTheButtonToItsTitleButNeverWiden)
{
    LinkButton button;
    button.setwordstype(QStringLiteral("Homepage"));
    const float title = button.titleWidth();
    button.resize(200, 20);
    button.resetCursorRects();
    // The target width is the title plus 10, rounded up: a title of 50.3 gives 61. The height is
    // left alone.
    EXPECT_EQ(button.width(), static_cast<int>(std::ceil(title + 10)));
    EXPECT_EQ(button.height(), 20);
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);

    // A width of 10 is already less than the title plus 10, so the button keeps it.
    button.resize(10, 20);
    button.resetCursorRects();
    EXPECT_EQ(button.width(), 10);
}

TEST(LinkButton, AClickOpensTheAddressWhereverItIsReleased)
{
    OpenedLinks opened;
    QWidget window;
    window.resize(300, 100);
    auto* button = new LinkButton(&window);
    button->setGeometry(10, 10, 150, 24);
    button->setLinkAttribute(QStringLiteral("https://velmora.example/support"));
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    window.show();

    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QStringLiteral("https://velmora.example/support"))});
    EXPECT_EQ(clicked.count(), 1);

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The point (250, 80) is outside the 150 by 24 button, so Qt sends no clicked signal, but the
    // address is opened a second time.
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(250, 80));
    EXPECT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(clicked.count(), 1) << "released outside: the button's own action is not sent";

    auto* plain = new LinkButton(&window);
    plain->setGeometry(10, 50, 150, 24);
    plain->setwordstype(QStringLiteral("About"));
    // A child added after its window was shown stays hidden until it is shown itself.
    plain->show();
    QTest::mouseClick(plain, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // This button has a title but was given no address, so clicking it opens nothing more.
    EXPECT_EQ(opened.urls.size(), 2);
}
