/*
 * Starts the main interface inside a test environment and checks the window before and around its
 * first file. The environment records alerts, modal windows, opened addresses and calls to
 * terminate, so the tests can read afterwards what the program asked for. Most inputs are signals
 * emitted by hand on the controller's parts, in place of a phone, a conversion or a playing
 * preview. Signals sent from a second thread need the event loop to run before their effect shows.
 * The logging and menu tests work without the window.
 */
#include "app/window/HelpPage.h"
#include "app/window/ImageButton.h"
#include "app/window/MainInterface.h"
#include "app/window/MainWindowController.h"
#include "app/window/PreviewSession.h"
#include "app/workflow/AppConfigure.h"
#include "app/workflow/AppLog.h"
#include "app/workflow/PhoneWorker.h"
#include "app/workflow/Settings.h"
#include "device/PhoneSession.h"
#include "platform/kit/Bundle.h"
#include "platform/kit/NotificationCenter.h"
#include "platform/kit/RepeatingTimer.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PrintTo.h"
#include "ui/skin/LinkButton.h"
#include "ui/skin/Progress.h"
#include "ui/skin/ToolkitButton.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

class Startup : public ::testing::Test
{
protected:
    // Declared before ui, so it is in place when the interface is built and is destroyed after it.
    AppTestEnvironment env;
    MainInterface ui;
    MainWindowController& c = ui.controller();

    // Posts without a sender, which the window must not take for a message from its own slider.
    void post(const QString& name) { NotificationCenter::defaultCenter().postNotification(name); }

    // Slider, three text fields and four workflow buttons follow the file; box and manager the phone; the
    // output folder and its Choose… button can always be used.
    void expectControls(bool hasFile, bool phone)
    {
        // The slider is asked through its own enableSlider(), and the widgets below through
        // isEnabled().
        EXPECT_EQ(c.slider().enableSlider(), hasFile);
        // As QWidget pointers, controls of different classes fit in one loop; the class name in
        // the message tells which kind failed.
        for (QWidget* w :
             std::initializer_list<QWidget*>{&c.fileTextField(), &c.startTimeTextField(), &c.endTimeTextField(),
                                             &c.ripButton(), &c.playButton(), &c.stopButton(), &c.seekPlayButton()})
            EXPECT_EQ(w->isEnabled(), hasFile) << w->metaObject()->className();
        EXPECT_TRUE(c.outPutPathTextField().isEnabled());
        EXPECT_TRUE(c.setOutPutPathButton().isEnabled());
        EXPECT_EQ(c.clickBox().isEnabled(), phone);
        EXPECT_EQ(c.ringtoneEditButton().isEnabled(), phone);
    }
};

TEST_F(Startup, WindowTitledFromTheInformationFileWithWorkflowDisabled)
{
    EXPECT_EQ(ui.mainWindow()->windowTitle(), "Brevallo");
    EXPECT_EQ(c.musicfile(), nullptr);
    expectControls(false, false);
    EXPECT_EQ(c.startTimeTextField().text(), "00:00:00.000");
    EXPECT_EQ(c.endTimeTextField().text(), "00:00:00.000");
    // Compared with the computed default and not with a fixed path, since it depends on the home
    // folder of whoever runs the test.
    EXPECT_EQ(c.outPutPathTextField().text(), Settings::defaultOutputFolder());
    EXPECT_FALSE(c.isRiping());
    EXPECT_FALSE(c.isplayingMusic());
    EXPECT_TRUE(c.ripButton().image().isValid());
    EXPECT_TRUE(c.ripButton().alternateImage().isValid());
    EXPECT_TRUE(c.slider().imageLeftTriangle().isValid());
    EXPECT_EQ(c.slider().totalDuration(), 0.0f);
    EXPECT_EQ(c.slider().selectionRangeStartPosition(), 0.0f);
    EXPECT_EQ(c.slider().selectionRangeEndPosition(), 0.0f);
    EXPECT_EQ(c.helpbutton().title(), "Help");
    EXPECT_EQ(c.Aboutbutton().title(), "About");
    EXPECT_EQ(c.Homepagebutton().title(), "Homepage");
    EXPECT_TRUE(c.closeButton().ebled());
    EXPECT_TRUE(c.closeButton().image().isValid());
    EXPECT_TRUE(c.closeButton().downImage().isValid());
}

TEST_F(Startup, AttachAndDetachFollowThePhone)
{
    // Emitting the worker's signal stands for plugging in a phone, so no device is needed.
    emit c.phoneWorker().deviceMounted();
    EXPECT_TRUE(c.isiPhoneConnected());
    EXPECT_TRUE(c.clickBox().isChecked());
    expectControls(false, true);

    // Unticked by hand before the phone goes, so the tick after the second attach must come from
    // the attach itself and not be left over from the first.
    c.clickBox().setChecked(false);
    emit c.phoneWorker().deviceUnMounted();
    EXPECT_FALSE(c.isiPhoneConnected());
    EXPECT_FALSE(c.clickBox().isChecked());
    expectControls(false, false);

    emit c.phoneWorker().deviceMounted();
    EXPECT_TRUE(c.clickBox().isChecked()) << "a second attach ticks the box again";
    expectControls(false, true);
}

TEST_F(Startup, MenusFollowTheDesktopWithTheBundleName)
{
    // Turns each menu into one line, such as "File: Open… Ctrl+O, Quit Brevallo Ctrl+Q", so a
    // single comparison covers titles, order, shortcuts and the application name put into the
    // items.
    QStringList menus;
    for (QAction* menu : ui.menuBar()->actions()) {
        QStringList items;
        for (QAction* item : menu->menu()->actions()) {
            if (!item->isSeparator())
                items << item->text() + (item->shortcut().isEmpty() ? "" : " " + item->shortcut().toString());
            // Checked item by item, so that a failure names the entry that took the shortcut.
            EXPECT_NE(item->shortcut(), QKeySequence("Ctrl+H")) << item->text().toStdString();
        }
        menus << menu->text() + ": " + items.join(", ");
    }
    EXPECT_EQ(menus, (QStringList{"File: Open\u2026 Ctrl+O, Quit Brevallo Ctrl+Q",
                                  "Edit: Undo Ctrl+Z, Redo Ctrl+Shift+Z", "Help: Brevallo Help F1, About Brevallo"}));
}

TEST_F(Startup, SliderNotificationsReachTheirHandlers)
{
    // The length comes first, then the end, then the start, so the start is at no moment past the
    // end. The values try the carry in the time format: 3599.9 s stays just below the hour as
    // 00:59:59.900, and 3725 s is 01:02:05.000.
    c.slider().setTotalDuration(4000);
    c.slider().setSelectionRangeEndPosition(3725.0f);
    c.slider().setSelectionRangeStartPosition(3599.9f);
    // Another slider, or a post without one, is not the window's: its fields stay.
    Slider other;
    other.setTotalDuration(4000);
    other.setSelectionRangeEndPosition(10.0f);
    post(SliderSetSelectionRangeStartPosition);
    // This one does name a slider, but a foreign one; its end of 10 s would show in the field if
    // the sender weren't compared.
    NotificationCenter::defaultCenter().postNotification(SliderSetSelectionRangeEndPosition, &other);
    EXPECT_EQ(c.startTimeTextField().text(), "00:00:00.000");
    EXPECT_EQ(c.endTimeTextField().text(), "00:00:00.000");
    // The fields were still at zero after the setters above, so it is these signals that carry the
    // new range into them.
    emit c.slider().selectionRangeStartPositionChanged();
    emit c.slider().selectionRangeEndPositionChanged();
    EXPECT_EQ(c.startTimeTextField().text(), "00:59:59.900");
    EXPECT_EQ(c.endTimeTextField().text(), "01:02:05.000");
    EXPECT_EQ(c.musicfile(), nullptr) << "without a file only the fields change";
}

TEST_F(Startup, AHandleMovedByTheUserReachesTheRecordExactly)
{
    QTemporaryDir dir;
    const QString tone = dir.filePath("tone.wav");
    ASSERT_TRUE(fixtures::makeTone(tone, 180.0, 8000, 1));
    // The answer has to be queued before addFile(), which asks the open panel for a file.
    env.panels().openPanelAnswers = {QStringList{tone}};
    c.addFile(nullptr);
    // As a float this is about 75.5999985. The record is compared with that float and may differ
    // by half a microsecond, the most that rounding to whole microseconds can shift it.
    c.slider().setSelectionRangeStartPosition(75.6f);
    emit c.slider().selectionRangeStartPositionChanged();
    // Kept to the microsecond: no whole seconds, no tenths.
    EXPECT_NEAR(c.musicfile()->startTime(), 75.6f, 0.5e-6);
    EXPECT_EQ(c.startTimeTextField().text(), "00:01:15.600");
}

TEST_F(Startup, AFinishFromAnotherThreadAlertsOnTheMainThread)
{
    // The thread is joined before the first check, so the signal has been sent by then. That no
    // alert is there yet shows that the handler was queued for the main thread and didn't run on
    // the emitting one.
    std::thread([&] { emit c.conversionJob().finished(ConversionJob::Result{}); }).join();
    EXPECT_TRUE(env.panels().alerts.empty());
    ASSERT_TRUE(processEventsUntil([&] { return !env.panels().alerts.empty(); }));
    EXPECT_EQ(env.panels().alerts[0].message, "Information");
    EXPECT_TRUE(env.panels().alerts[0].informative.startsWith("The ringtone ")) << "not the finish alert";
}

TEST_F(Startup, PositionReportMovesTheCursorOnTheMainThread)
{
    // The timeline needs a length first: on an empty one the cursor stays at 0, as the last test
    // here shows.
    c.slider().setTotalDuration(180);
    c.slider().setSelectionRangeEndPosition(180);
    std::thread([&] { emit c.preview().positionReported(29.9f); }).join();
    // Exact equality is right here, because the same float should arrive unchanged; a position cut
    // to whole seconds would give 29 and time out.
    ASSERT_TRUE(processEventsUntil([&] { return c.slider().currentPosition() == 29.9f; })) << "with its fraction";
}

TEST_F(Startup, PositionTimerRepeatsAtLeastEveryFiftyMilliseconds)
{
    ASSERT_NE(c.preview().positionTimer(), nullptr);
    EXPECT_GT(c.preview().positionTimer()->interval(), 0.0);
    // The interval is in seconds, so 0.05 is the fifty milliseconds of the test's name.
    EXPECT_LE(c.preview().positionTimer()->interval(), 0.05);
    EXPECT_TRUE(c.preview().positionTimer()->isActive());
    c.preview().positionTimer()->fire(); // nothing plays: the query reports nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(c.slider().currentPosition(), 0.0f);
}

TEST_F(Startup, AboutBoxTexts)
{
    // Made when first asked for: a start that never shows it doesn't pay for it.
    const auto aboutWindows = [] {
        // Counts by title among the top-level widgets, so it sees an About window however it was
        // made.
        int count = 0;
        for (const QWidget* w : QApplication::topLevelWidgets())
            count += w->windowTitle() == "About" ? 1 : 0;
        return count;
    };
    EXPECT_EQ(aboutWindows(), 0);
    // This first call to aboutBox() makes the window. The calls after it must return the same one,
    // which the count of 1 below confirms.
    EXPECT_EQ(c.aboutBox().aboutAppNameText().text(), "Brevallo");
    EXPECT_TRUE(c.aboutBox().aboultCopyRightText().text().contains("Velmora"));
    // The version is taken from the bundle's information, so a new release needs no change here.
    EXPECT_EQ(c.aboutBox().versionTextField().text(),
              "All rights reserved. Version " + Bundle::infoDictionary().value("ProductVersion").toString());
    EXPECT_EQ(c.aboutBox().aboutHomePage().linkURL(), QUrl(AppConfigure::HomePageUrl));
    EXPECT_EQ(c.aboutBox().aboutAboutSupport().linkURL(), QUrl(AppConfigure::SupportUrl));
    EXPECT_EQ(aboutWindows(), 1) << "made once";

    // Set before the click, because it runs while the box is modal. Showing the box first gives
    // the last check its meaning: closeabout() must both stop the modal session and hide a window
    // that was visible.
    env.panels().duringModal = [&](QWidget* box) {
        box->show();
        c.closeabout(nullptr);
    };
    c.Aboutbutton().click();
    ASSERT_EQ(env.panels().modalWindows.size(), 1u);
    EXPECT_EQ(env.panels().modalWindows[0], ui.aboutBox());
    EXPECT_EQ(env.panels().stopModalCalls, 1);
    EXPECT_FALSE(ui.aboutBox()->isVisible());
}

TEST_F(Startup, HelpAndHomeOpenTheirAddresses)
{
    c.helpbutton().click();
    c.Homepagebutton().click();
    ASSERT_EQ(env.openedUrls().size(), 2u);
    // The page's name depends on the locale, so the expected address is built with the same
    // function the program offers for it. The check that the file exists then covers the page for
    // the locale of this run.
    EXPECT_EQ(env.openedUrls()[0],
              QUrl::fromLocalFile(Bundle::resourcePath() + "/help/" + HelpPage::fileName(QLocale())));
    EXPECT_TRUE(QFile::exists(env.openedUrls()[0].toLocalFile()));
    EXPECT_EQ(env.openedUrls()[1], QUrl("https://brevallo.example.org/"));
}

TEST_F(Startup, ClosingTheWindowOrItsButtonEndsTheProgram)
{
    // Pressing the button is enough, with no release. The environment counts the call and the
    // process goes on, so the window can be closed in the same test.
    c.closeButton().mouseDown();
    EXPECT_EQ(env.terminateCalls(), 1);
    ui.mainWindow()->close();
    EXPECT_EQ(env.terminateCalls(), 2);
}

TEST(StartupLogging, QuietByDefaultAndAllOnWhenVerbose)
{
    // Rules from this variable take precedence over those set in code, so neither the defaults nor
    // the verbose switch could be judged.
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        GTEST_SKIP() << "QT_LOGGING_RULES is set for this run";
    // A category made here under the media name, with warnings as its lowest enabled level. It
    // already exists when verbose logging is switched on, so the switch must also reach categories
    // made earlier.
    QLoggingCategory media("brevallo.media", QtWarningMsg);
    for (const QLoggingCategory* category : std::initializer_list<const QLoggingCategory*>{&brevalloApp(), &media}) {
        SCOPED_TRACE(category->categoryName());
        EXPECT_FALSE(category->isDebugEnabled());
        EXPECT_FALSE(category->isInfoEnabled());
    }
    AppLog::enableVerboseLogging();
    for (const QLoggingCategory* category : std::initializer_list<const QLoggingCategory*>{&brevalloApp(), &media}) {
        SCOPED_TRACE(category->categoryName());
        EXPECT_TRUE(category->isDebugEnabled());
        EXPECT_TRUE(category->isInfoEnabled());
    }
    // Filter rules hold for the whole process, so they are dropped again here; otherwise later
    // tests would run with verbose logging.
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(brevalloApp().isDebugEnabled());
}

TEST(StartupMenus, RetitlingKeepsOtherItemsAndSearchesSubmenus)
{
    AppTestEnvironment env;
    QMenuBar bar;
    QMenu* app = bar.addMenu("App");
    // The @ marks where the application's name goes. The plain "About" beside it shows that an
    // item without the mark keeps its text.
    QAction* aboutPlaceholder = app->addAction("About @");
    QAction* plainAbout = app->addAction("About");
    app->addSeparator();
    // Two items with the same title, to settle which one the returned map holds.
    QAction* first = app->addAction("Twice");
    QAction* second = app->addAction("Twice");
    QMenu* sub = app->addMenu("More");
    QAction* quit = sub->addAction("Quit @");
    QMenu* empty = app->addMenu("Empty");

    // The map is keyed by the titles as they were before the change, so the quit item is found
    // under "Quit @" though it now reads "Quit Brevallo".
    const QMap<QString, QAction*> items =
        MainWindowController::retitleMenus(&bar, MainWindowController::applicationName());

    EXPECT_EQ(aboutPlaceholder->text(), "About Brevallo");
    EXPECT_EQ(plainAbout->text(), "About");
    EXPECT_EQ(quit->text(), "Quit Brevallo");
    EXPECT_EQ(first->text(), "Twice");
    EXPECT_EQ(second->text(), "Twice");
    // The later of two equal titles replaces the earlier one in the map, but both items stay in
    // the menu.
    EXPECT_EQ(items.value("Twice"), second);
    // A separator has no text and must not leave an entry under an empty key.
    EXPECT_FALSE(items.contains(""));
    EXPECT_EQ(items.value("Empty"), empty->menuAction());
    // Submenus count with their own titles, even an empty one, and the two "Twice" items share one
    // key, which makes seven.
    EXPECT_EQ(items.size(), 7) << "App, About @, About, Twice, More, Quit @, Empty";
}

TEST_F(Startup, BeforeAnyFileTheControllerFollowsThePhoneAndTakesReports)
{
    emit c.phoneWorker().deviceMounted();
    EXPECT_TRUE(c.isiPhoneConnected());
    c.processCallback(10);
    EXPECT_EQ(c.slider().currentPosition(), 0.0f) << "an empty timeline has no place for the cursor";
    // Calls the About action and the status update directly, with no sender and no file loaded.
    // Afterwards the phone's controls must still be enabled and those that need a file still
    // disabled.
    c.about(nullptr);
    c.buttonStatus();
    expectControls(false, true);
}

} // namespace
