/*
 * Drives the main window through its controller, the way a user would, and checks what the window,
 * the settings and the alerts then hold. The test environment answers panels from queues filled
 * beforehand and records the alerts, panel requests, opened addresses and quit calls that the
 * tests read back. Anything the window learns through the event loop, such as a phone arriving or
 * a conversion ending, is waited for with processEventsUntil. Three tests start the built program
 * as a separate process instead, with its settings kept in a temporary folder, and judge it by its
 * settings file, its error output or its memory map.
 */
#include "app/cli/CommandLine.h"
#include "app/window/Alerts.h"
#include "app/window/ClipEditor.h"
#include "app/window/HelpPage.h"
#include "app/window/ImageButton.h"
#include "app/window/MainInterface.h"
#include "app/window/MainWindowController.h"
#include "app/workflow/Settings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FaultyPhone.h"
#include "tests/support/Fixtures.h"
#include "ui/skin/LinkButton.h"
#include "ui/timefield/TimeTextField.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives a test one window inside a test environment, plus a temporary folder. Tests reach widgets
// through c(), which goes through the current window, so a reference taken from it doesn't outlive
// restart().
class Desktop : public ::testing::Test
{
protected:
    // Declared before the window on purpose: members are built in this order and destroyed in
    // reverse, so the environment is there for the window's whole life.
    AppTestEnvironment env;
    std::unique_ptr<MainInterface> ui = std::make_unique<MainInterface>();
    QTemporaryDir dir;

    MainWindowController& c() { return ui->controller(); }

    // Returns the path of an 8 second tone, made on the first call and shared by later ones. The
    // static folder keeps the file until the test process ends, so tests must not change or delete
    // it. The space in its name is carried through the path checks too.
    static QString tone()
    {
        static QTemporaryDir media;
        static const QString path = [] {
            const QString p = media.filePath("Morning Song.wav");
            fixtures::makeTone(p, 8.0, 8000, 1);
            return p;
        }();
        return path;
    }

    // A new window on the same settings file, as after quitting and starting again.
    void restart()
    {
        // The old window has to go first. Assigning straight away would build the new window while
        // the old one still lived, and the two would overlap.
        ui.reset();
        ui = std::make_unique<MainInterface>();
    }

    void typeFolder(const QString& text)
    {
        // setText doesn't emit editingFinished, which Qt sends when the user presses Enter or
        // leaves the field, so it is emitted by hand.
        c().outPutPathTextField().setText(text);
        emit c().outPutPathTextField().editingFinished();
    }

    // Sends a drag carrying `urls` to the main window; true when it was accepted.
    bool drop(const QList<QUrl>& urls)
    {
        // Both events keep just a pointer to this data, so it must live until the second sendEvent
        // has returned.
        QMimeData data;
        data.setUrls(urls);
        QWidget* window = ui->mainWindow();
        const QPoint centre = window->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        // A refused drag never becomes a drop on a real desktop, so the drop event is not sent
        // here either.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &dropped);
        return dropped.isAccepted();
    }

    // This is the environment's own list, not a copy, so clear() on it starts a fresh count for
    // the next step.
    std::vector<AlertPanel>& alerts() { return env.panels().alertPanels; }
};

TEST_F(Desktop, AFileOnTheCommandLineIsOpened)
{
    // The current folder belongs to the whole process, so it is put back after each use to leave
    // other tests unaffected.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(tone()).absolutePath()));
    // The bare name "Morning Song.wav" is passed, which means something only relative to the
    // folder just entered.
    const CommandLineRequest request = CommandLine::parse({"brevallo", QFileInfo(tone()).fileName()});
    QDir::setCurrent(before);
    ASSERT_EQ(request.mode, CommandLineRequest::Mode::Window);
    ASSERT_EQ(request.files.size(), 1);

    // Entered again for the opening, so the name resolves against the tone's folder whether it is
    // made whole by the parser or by openFile.
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(tone()).absolutePath()));
    EXPECT_TRUE(c().openFile(request.files.first()));
    QDir::setCurrent(before);
    ASSERT_NE(c().musicfile(), nullptr);
    EXPECT_EQ(c().musicfile()->fileName(), tone()) << "a relative name is made whole";
    EXPECT_EQ(c().fileTextField().text(), tone());
    // The end time defaults to the length of the file: 8.0 seconds reads as 00:00:08.000.
    EXPECT_EQ(c().endTimeTextField().text(), "00:00:08.000");
    EXPECT_TRUE(c().ripButton().isEnabled());
}

TEST_F(Desktop, TheProgramOpensTheFileItIsGiven)
{
    // The real start-up, on the offscreen screen: the file's folder is remembered once it has been opened.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the program at a settings folder of its own, so the settings of whoever runs the
    // tests are neither read nor changed.
    environment.insert("XDG_CONFIG_HOME", dir.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(BREVALLO_PROGRAM, {tone()});
    ASSERT_TRUE(program.waitForStarted());
    const QString file = dir.path() + "/brevallo/brevallo.conf";
    // The settings file is the sign that the opening succeeded. Until it is written the value
    // reads as an empty string, which can't equal the tone's folder, so the polling goes on for up
    // to 15 seconds.
    const bool opened = processEventsUntil(
        [&] {
            return QSettings(file, QSettings::IniFormat).value("open/lastFolder").toString() ==
                   QFileInfo(tone()).absolutePath();
        },
        15000);
    // The window would stay open for ever, so the program is ended here. The result is checked
    // afterwards, so a failure doesn't leave the process running.
    program.kill();
    program.waitForFinished();
    EXPECT_TRUE(opened) << program.readAllStandardError().toStdString();
}

TEST_F(Desktop, TheWindowPaintsBeforeTheMediaLibrariesAreOpenedAndThenOpensTheFile)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", dir.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(BREVALLO_PROGRAM, {"--verbose", tone()});
    ASSERT_TRUE(program.waitForStarted());
    QString said;
    const bool opened = processEventsUntil(
        [&] {
            // Each read returns just what arrived since the last one, so the pieces are joined to
            // keep the whole output for the order checks below.
            said += QString::fromUtf8(program.readAllStandardError());
            return said.contains("opened");
        },
        15000);
    program.kill();
    program.waitForFinished();
    ASSERT_TRUE(opened) << said.toStdString();
    // indexOf gives -1 for a missing text. Requiring shown to be at least 0 and each later
    // position to be greater proves both presence and order: a missing load message gives -1,
    // which is not above shown.
    const qsizetype shown = said.indexOf("main window shown at");
    const qsizetype loaded = said.indexOf("media libraries loaded");
    const qsizetype file = said.indexOf("opened \"" + tone() + "\"");
    EXPECT_GE(shown, 0) << said.toStdString();
    EXPECT_GT(loaded, shown) << said.toStdString();
    EXPECT_GT(file, loaded) << said.toStdString();
}

TEST_F(Desktop, AnIdleWindowLeavesTheLibrariesItDoesntNeedUnopened)
{
    // Without a file to open, FFmpeg's libraries and theirs stay out of the idle window's memory; nor does reading
    // the skin's images open Qt's image plugins (JPEG's library with them); without a phone (usbmuxd is looked
    // for where none is), libimobiledevice and OpenSSL stay out too.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", dir.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("USBMUXD_SOCKET_ADDRESS", "UNIX:" + dir.filePath("no-usbmuxd"));
    program.setProcessEnvironment(environment);
    program.start(BREVALLO_PROGRAM, {"--verbose"});
    ASSERT_TRUE(program.waitForStarted());
    QString said;
    // Collects output and tells whether the load message has come. The first wait ignores that
    // answer; the second uses it as its condition, so it ends early on a load and otherwise lasts
    // the full 1500 ms.
    const auto listen = [&] {
        said += QString::fromUtf8(program.readAllStandardError());
        return said.contains("media libraries loaded");
    };
    const bool shown = processEventsUntil(
        [&] {
            listen();
            return said.contains("main window shown at");
        },
        15000);
    // Long past the moment they used to be opened after the first paint.
    processEventsUntil(listen, 1500);
    // Linux lists the files mapped into a process here, shared libraries among them. The entry
    // disappears with the process, so it must be read before kill().
    QFile maps(QString("/proc/%1/maps").arg(program.processId()));
    const QByteArray mapped = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    program.kill();
    program.waitForFinished();
    ASSERT_TRUE(shown) << said.toStdString();
    EXPECT_FALSE(said.contains("media libraries loaded")) << said.toStdString();
    // An unreadable map would contain none of the names and let the checks below pass without
    // proof, so an empty one stops the test.
    ASSERT_FALSE(mapped.isEmpty());
    for (const char* library :
         {"libavcodec", "libavformat", "/imageformats/", "libjpeg", "libimobiledevice", "libssl", "libcrypto"})
        EXPECT_FALSE(mapped.contains(library)) << library;
}

TEST_F(Desktop, AFileDroppedOnTheWindowIsOpened)
{
    EXPECT_TRUE(ui->mainWindow()->acceptDrops());
    struct Case {
        const char* name;
        QList<QUrl> urls;
        bool accepted;
    };
    // The cases share one window, and a file once opened stays open. The refused ones therefore
    // come first, while musicfile() is still null, and the accepted one last. That last case also
    // shows that a folder at the head of the list doesn't hide the file behind it.
    const Case cases[] = {
        {"a folder", {QUrl::fromLocalFile(dir.path())}, false},
        {"a web address", {QUrl("https://example.org/song.mp3")}, false},
        {"a missing file", {QUrl::fromLocalFile(dir.filePath("gone.mp3"))}, false},
        {"a file after a folder", {QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(tone())}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(drop(k.urls), k.accepted);
        EXPECT_EQ(c().musicfile() != nullptr, k.accepted);
    }
    EXPECT_EQ(c().fileTextField().text(), tone());
    EXPECT_EQ(c().settings().lastOpenFolder(), QFileInfo(tone()).absolutePath());
}

TEST_F(Desktop, TheWindowResizesAndMaximisesButNeverShrinksBelowTheSkin)
{
    QWidget& window = *ui->mainWindow();
    window.show();
    const QSize minimum = window.minimumSize();
    EXPECT_GE(minimum.width(), MainInterface::MinimumWidth);
    EXPECT_GE(minimum.height(), MainInterface::MinimumHeight);
    // Has to be checked before the first resize, while the window still has its opening size.
    EXPECT_EQ(window.size(), minimum) << "it opens at its smallest";
    window.resize(1000, 700);
    EXPECT_EQ(window.size(), QSize(1000, 700));
    // Qt holds a resize within the minimum size, so asking for 300 by 200 ends at the minimum.
    window.resize(300, 200);
    EXPECT_EQ(window.size(), minimum);
    window.showMaximized();
    // The window system may report the new state later, so it is awaited for up to two seconds.
    EXPECT_TRUE(processEventsUntil([&] { return window.isMaximized(); }, 2000));
}

TEST_F(Desktop, TheOutputFolderIsCheckedAndRemembered)
{
    const QString music = dir.filePath("Music");
    ASSERT_TRUE(QDir().mkpath(music));
    // Sets the good folder that each refused entry below must fall back to, and shows that a
    // usable one raises no alert.
    typeFolder(music);
    EXPECT_TRUE(alerts().empty());

    struct Case {
        const char* typed;
        const char* reason;
    };
    // Nothing typed, blanks alone, a relative name, and a full path under /proc, where folders
    // can't be made.
    for (const Case& k : {Case{"", "Choose a folder"}, Case{"   ", "Choose a folder"}, Case{"Music", "full path"},
                          Case{"/proc/none", "can't make it"}}) {
        SCOPED_TRACE(k.typed);
        alerts().clear();
        typeFolder(k.typed);
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0].title, Alerts::ErrorTitle);
        EXPECT_EQ(alerts()[0].kind, AlertPanel::Kind::Error);
        EXPECT_TRUE(alerts()[0].text.contains(k.reason)) << alerts()[0].text.toStdString();
        EXPECT_EQ(c().outPutPathTextField().text(), music) << "the last good folder stays";
    }
    // A new window reads the saved settings, so this shows that none of the refused entries was
    // stored over the good folder.
    restart();
    EXPECT_EQ(c().outPutPathTextField().text(), music);
}

TEST_F(Desktop, ChooseStartsInTheFolderShownAndWorksBeforeAFileIsOpen)
{
    const QString ringtones = dir.filePath("Ringtones");
    ASSERT_TRUE(QDir().mkpath(ringtones));
    typeFolder(ringtones);
    // No file has been opened in this test, so the button must not depend on one.
    ASSERT_TRUE(c().setOutPutPathButton().isEnabled());
    const QString chosen = dir.filePath("Chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    // One queued answer is the list of paths picked in one panel, here a single folder.
    env.panels().openPanelAnswers = {QStringList{chosen}};
    c().setOutPutPathButton().click();
    ASSERT_EQ(env.panels().openPanelRequests.size(), 1u);
    EXPECT_EQ(env.panels().openPanelRequests[0].directory, ringtones);
    EXPECT_EQ(c().outPutPathTextField().text(), chosen);

    // Neither "yet" nor "not" exists, so the search climbs to "Chosen", the nearest folder that
    // does. An empty or relative path has no such parent to climb to and gives the home folder.
    EXPECT_EQ(MainWindowController::startFolderFor(dir.filePath("Chosen/not/yet")), chosen);
    EXPECT_EQ(MainWindowController::startFolderFor(""), QDir::homePath());
    EXPECT_EQ(MainWindowController::startFolderFor("relative"), QDir::homePath());
    restart();
    EXPECT_EQ(c().outPutPathTextField().text(), chosen);
}

TEST_F(Desktop, TheOpenPanelStartsWhereTheLastFileCameFrom)
{
    // Read before anything is opened, because opening a file changes the folder that is
    // remembered.
    const QString firstStart = Settings().openPanelFolder();
    env.panels().openPanelAnswers = {QStringList{tone()}};
    c().addFile(nullptr);
    ASSERT_NE(c().musicfile(), nullptr);
    restart();
    // No answer is queued for this second panel; what matters is the folder it was asked to start
    // in, which must now come from the saved settings.
    c().addFile(nullptr);
    ASSERT_EQ(env.panels().openPanelRequests.size(), 2u);
    EXPECT_EQ(env.panels().openPanelRequests[0].directory, firstStart)
        << "a first start begins in the music or home folder, not wherever Brevallo was started";
    EXPECT_NE(env.panels().openPanelRequests[0].directory, QFileInfo(tone()).absolutePath());
    EXPECT_EQ(env.panels().openPanelRequests[1].directory, QFileInfo(tone()).absolutePath());
}

TEST_F(Desktop, TheCopyBoxIsRememberedWhenTheUserSetsIt)
{
    env.phone().attach();
    ASSERT_TRUE(processEventsUntil([&] { return c().isiPhoneConnected(); }));
    EXPECT_TRUE(c().clickBox().isChecked()) << "ticked by default";
    // click() acts as the user does and emits clicked, which setChecked() would not, and it is the
    // user's own choice that must be kept.
    c().clickBox().click();
    EXPECT_FALSE(c().clickBox().isChecked());
    env.phone().detach();
    ASSERT_TRUE(processEventsUntil([&] { return !c().isiPhoneConnected(); }));
    env.phone().attach();
    ASSERT_TRUE(processEventsUntil([&] { return c().isiPhoneConnected(); }));
    EXPECT_FALSE(c().clickBox().isChecked()) << "the user's choice survives the phone coming back";
    // Kept in the settings file for the next start. (A second window in this process would share the phone
    // subscription of the first, so the restart itself is left to the settings tests.)
    EXPECT_FALSE(Settings().copyToPhone());
}

TEST_F(Desktop, FadesAndLoudnessAreRemembered)
{
    ClipEditor& editor = c().clipEditor();
    EXPECT_TRUE(editor.effects().isOff()) << "off on a first start";
    // Looks an entry up by its stored seconds, not by its label. findData gives -1 when there is
    // none, which the two assertions below catch before the index is used.
    const int fadeIn = editor.fadeInBox().findData(1.0);
    const int fadeOut = editor.fadeOutBox().findData(3.0);
    ASSERT_GE(fadeIn, 0);
    ASSERT_GE(fadeOut, 0);
    // setCurrentIndex doesn't emit activated, which Qt keeps for choices made by the user, so the
    // signal is sent by hand after the index is set.
    editor.fadeInBox().setCurrentIndex(fadeIn);
    emit editor.fadeInBox().activated(fadeIn);
    editor.fadeOutBox().setCurrentIndex(fadeOut);
    emit editor.fadeOutBox().activated(fadeOut);
    editor.loudnessBox().click();
    restart();
    // Fetched anew, since the editor reference above belonged to the window that restart()
    // destroyed.
    const ClipEffects effects = c().clipEditor().effects();
    EXPECT_EQ(effects.fadeInSeconds, 1.0);
    EXPECT_EQ(effects.fadeOutSeconds, 3.0);
    EXPECT_TRUE(effects.evenLoudness);
}

TEST_F(Desktop, HelpAndHomeThatCantBeOpenedSaySoWithTheAddress)
{
    env.setBrowserAvailable(false);
    c().help(nullptr);
    c().home(nullptr);
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[0].title, Alerts::ErrorTitle);
    EXPECT_TRUE(alerts()[0].details.contains("/help/" + HelpPage::fileName(QLocale())))
        << alerts()[0].details.toStdString();
    EXPECT_TRUE(alerts()[1].details.contains(BREVALLO_HOME_PAGE_URL)) << alerts()[1].details.toStdString();
    alerts().clear();
    QTest::mouseClick(&c().aboutBox().aboutAboutSupport(), Qt::LeftButton);
    ASSERT_EQ(alerts().size(), 1u) << "the About box's links say so too";
    EXPECT_TRUE(alerts()[0].details.contains(BREVALLO_SUPPORT_URL)) << alerts()[0].details.toStdString();
    // The same kinds of link must stay silent once a browser can be reached, so the alerts above
    // come from the failure and not from the click.
    env.setBrowserAvailable(true);
    alerts().clear();
    c().help(nullptr);
    QTest::mouseClick(&c().aboutBox().aboutHomePage(), Qt::LeftButton);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(Desktop, AnUnusableFileIsAnErrorTitledAsOne)
{
    const QString empty = dir.filePath("empty.mp3");
    ASSERT_TRUE(fixtures::writeFile(empty, ""));
    EXPECT_FALSE(c().openFile(empty));
    ASSERT_EQ(alerts().size(), 1u);
    // Spelled out here, where other tests compare with Alerts::ErrorTitle, so a change to the
    // constant itself is noticed.
    EXPECT_EQ(alerts()[0].title, "Error");
    EXPECT_EQ(alerts()[0].kind, AlertPanel::Kind::Error);
}

// Starts each test with the tone open and an output folder set, so that a click on the rip button
// is all it takes to convert.
class DesktopConversion : public Desktop
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c().openFile(tone()));
        // The folder "out" is not created by the test, and no alert is expected from naming it.
        typeFolder(dir.filePath("out"));
    }
    // Runs the event loop until the conversion ends, for at most a minute. It is also true when
    // none was started, so the callers go on to count the alerts.
    bool finished()
    {
        return processEventsUntil([&] { return !c().isConverting(); }, 60000);
    }
};

TEST_F(DesktopConversion, TheFinishAlertNamesTheFileAndItsFolderAndShowsIt)
{
    // Answers are button positions: 0 is the first of "Show in folder" and "OK".
    env.panels().alertPanelAnswers = {0}; // "Show in folder"
    c().ripButton().click();
    ASSERT_TRUE(finished());
    ASSERT_EQ(alerts().size(), 1u);
    const AlertPanel& alert = alerts()[0];
    EXPECT_EQ(alert.title, "Information");
    EXPECT_EQ(alert.text, "The ringtone \u201cMorning Song.m4a\u201d is ready.");
    EXPECT_EQ(alert.details, "It is saved in " + dir.filePath("out") + ".");
    EXPECT_EQ(alert.buttons, (QStringList{"Show in folder", "OK"}));
    // back() on an empty list is undefined, so the test stops here if nothing was opened.
    ASSERT_FALSE(env.openedUrls().empty());
    EXPECT_EQ(env.openedUrls().back(), QUrl::fromLocalFile(dir.filePath("out")));
}

TEST_F(DesktopConversion, TheFinishAlertSaysWhenTheRingtoneIsOnTheIphone)
{
    // The phone must be known before the conversion starts. The copy box is left alone, as it is
    // ticked by default.
    env.phone().attach();
    ASSERT_TRUE(processEventsUntil([&] { return c().isiPhoneConnected(); }));
    c().ripButton().click();
    ASSERT_TRUE(finished());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_TRUE(alerts()[0].details.endsWith(" and on the iPhone, in Settings \u203a Sounds \u203a Ringtone."))
        << alerts()[0].details.toStdString();
    EXPECT_TRUE(env.openedUrls().empty()) << "OK shows nothing";
}

// Where to look for the tone on the phone, or that a restart may be needed when the phone couldn't be told.
TEST_F(Desktop, TheFinishAlertSaysWhereThePhoneListsTheTone)
{
    const QString folder = dir.filePath("out");
    struct Case {
        Alerts::OnPhone onPhone;
        QString details;
    };
    const QString saved = "It is saved in " + folder;
    // The expected texts show how the values work: whether the tone is on the phone, the new name
    // if it had to change, whether it is a text tone, and whether the phone was told. When the
    // phone wasn't told, the third value makes no difference to the text. "Bell_0" adds the
    // sentence about the name "Bell" being taken.
    const Case cases[] = {
        {{false, {}, false, false}, saved + "."},
        {{true, {}, false, true}, saved + " and on the iPhone, in Settings \u203a Sounds \u203a Ringtone."},
        {{true, {}, true, true}, saved + " and on the iPhone, in Settings \u203a Sounds \u203a Text Tone."},
        {{true, {}, false, false}, saved + " and on the iPhone (restart the phone if it isn't listed yet)."},
        {{true, {}, true, false}, saved + " and on the iPhone (restart the phone if it isn't listed yet)."},
        {{true, "Bell_0", true, true},
         saved + " and on the iPhone, in Settings \u203a Sounds \u203a Text Tone. The iPhone already had a ringtone "
                 "called \u201cBell\u201d, so this one is called \u201cBell_0\u201d there."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.details.toStdString());
        alerts().clear();
        // Called directly, with no conversion and no such file on disk, because the wording
        // depends just on the path and the values given.
        Alerts::ringtoneMade(folder + "/Bell.m4a", c.onPhone);
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0].details, c.details);
    }
}

TEST_F(DesktopConversion, KeepGoingLeavesTheConversionRunning)
{
    QTemporaryDir media;
    const QString longTone = media.filePath("long.wav");
    // Ten minutes of sound keep the job busy long enough for both attempts to close the window to
    // find it still running.
    ASSERT_TRUE(fixtures::makeTone(longTone, 600.0, 8000, 1)); // seconds of converting
    ASSERT_TRUE(c().openFile(longTone));
    c().ripButton().click();
    ASSERT_TRUE(c().isConverting());
    env.panels().alertPanelAnswers = {0}; // "Keep going"
    ui->mainWindow()->close();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].text, "Stop making the ringtone and quit?");
    EXPECT_EQ(env.terminateCalls(), 0);
    EXPECT_TRUE(c().isConverting());
    // A window that was never shown isn't visible, so one without a native window yet passes as
    // well; what fails is a window that was created and then hidden by the close.
    EXPECT_TRUE(ui->mainWindow()->isVisible() || !ui->mainWindow()->testAttribute(Qt::WA_WState_Created));
    c().closemainwindow(nullptr); // the close button asks too
    EXPECT_EQ(alerts().size(), 2u);
    EXPECT_EQ(env.terminateCalls(), 0);
    // The job must also have ended before the local folder holding the long tone is removed at the
    // end of this test.
    c().conversionJob().stopAndWait(); // the test needn't wait for the whole file
    EXPECT_FALSE(c().isConverting());
}

} // namespace
