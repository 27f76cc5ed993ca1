/*
 * Drives the ringtone manager against a scripted phone: tests click its rows and buttons, and
 * check the table, the messages shown and the files on the phone. A click asks the phone's worker
 * for something, the answer comes back through the GUI thread's queue, and a change then makes the
 * window read the list again. So after an action a test waits for settled() before it looks at the
 * result. Answers for panels and questions are queued before the click that asks for them, and the
 * manager's contents are tested from a callback that runs while its window is modal.
 */
#include "app/window/MainInterface.h"
#include "app/window/MainWindowController.h"
#include "app/window/RingtoneTableView.h"
#include "app/workflow/PhoneWorker.h"
#include "platform/kit/PropertyList.h"
#include "platform/kit/Sleep.h"
#include "ringtones/iphoneController.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FaultyPhone.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PrintTo.h"
#include "ui/skin/EditRingtoneView.h"
#include "ui/skin/EditRingtoneWindow.h"
#include "ui/slider/EditClipSlider.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

// Starts a test with a connected phone that holds three tones. The environment is declared before
// the window, so it is built first and destroyed last.
class Manager : public ::testing::Test
{
protected:
    AppTestEnvironment env;
    MainInterface ui;
    MainWindowController& c = ui.controller();
    QTemporaryDir local;
    // How often the phone went from idle to busy, counted as it happens on whichever thread asked; shared, as the
    // worker may still tell it while the fixture goes.
    std::shared_ptr<std::atomic<int>> m_begun = std::make_shared<std::atomic<int>>(0);

    // What the test itself does on the phone, on the phone's thread like the window's own work.
    bool onPhone(const std::function<bool(iphoneController&)>& work)
    {
        // Stays false if the work is never run, so a call that didn't reach the library counts as
        // a failure. The result is read right after withLibrary, which therefore has to finish the
        // work before it returns.
        bool ok = false;
        c.phoneWorker().withLibrary([&](iphoneController& library) { ok = work(library); });
        return ok;
    }
    QVariantMap ringtonesOnPhone()
    {
        // Reads the phone's own list, past the window and its table, so tests can tell what was
        // stored from what is shown. A list that can't be read comes back as an empty map.
        std::optional<QVariantMap> ringtones;
        c.phoneWorker().withLibrary([&](iphoneController& library) { ringtones = library.ringtonesName(); });
        return ringtones.value_or(QVariantMap());
    }

    void SetUp() override
    {
        // Connected before the phone is attached, so the count covers its first work too. The
        // direct connection runs the counter on the thread that emits the signal, at that moment;
        // a queued one would count late and let settled() miss work that had begun.
        QObject::connect(
            &c.phoneWorker(), &PhoneWorker::busyChanged, &c.phoneWorker(),
            [begun = m_begun](bool busy) {
                if (busy)
                    ++*begun;
            },
            Qt::DirectConnection);
        env.phone().attach();
        ASSERT_TRUE(processEventsUntil([&] { return c.isiPhoneConnected(); }));
        // Their order in the table is what the row numbers in the tests rely on: 0 is Alarm, 1 is
        // Bells, 2 is Chime. The contents are repeated text, not sound, and differ by name, so a
        // mixed-up file is noticed.
        for (const char* name : {"Alarm", "Bells", "Chime"}) {
            const QString path = local.filePath(QString(name) + ".m4a");
            ASSERT_TRUE(fixtures::writeFile(path, QByteArray(name).repeated(100)));
            ASSERT_TRUE(onPhone([&](iphoneController& library) { return library.upSong(path, QString()); }));
        }
    }

    QStringList listedNames() const
    {
        QStringList names;
        QAbstractItemModel* model = c.ringtoneManager().ringtoneNamesTableView().model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }

    // The title must match exactly, including the ellipsis character in the save buttons, and
    // nullptr comes back when none does. A title changed in the window has to be changed in these
    // tests as well.
    QPushButton* button(const QString& title) const
    {
        for (QPushButton* b : ui.ringtoneManager()->findChildren<QPushButton*>())
            if (b->text() == title)
                return b;
        return nullptr;
    }

    void clickRow(int row)
    {
        RingtoneTableView* table = &c.ringtoneManager().ringtoneNamesTableView();
        // The rectangle is in the viewport's coordinates, so the click goes to the viewport and
        // not to the table around it.
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // The phone's thread has answered everything asked so far, and its answers have reached the window.
    bool settled()
    {
        // An answer may ask the phone again (a change re-reads the list), and that work may be over before the
        // phone is looked at again, its answer still queued: so each round starts from an idle phone, delivers
        // every answer given until then, and ends only when nothing was begun meanwhile.
        for (int round = 0; round < 10; ++round) {
            if (!processEventsUntil([&] { return !c.ringtoneManager().isWaitingForPhone(); }))
                return false;
            // The count is taken before the answers are delivered. If it was 4 and the answer to a
            // rename starts a new read of the list, it becomes 5 and another round follows; a
            // round that starts and ends at 5 is the last.
            const int begun = m_begun->load();
            if (!deliverQueued())
                return false;
            if (!c.ringtoneManager().isWaitingForPhone() && m_begun->load() == begun)
                return true;
        }
        // Work that keeps starting new work ends here after ten rounds, so the test fails instead
        // of hanging.
        return false;
    }

    // Runs the GUI thread's queue up to what is in it now.
    bool deliverQueued()
    {
        // Qt delivers events posted with equal priority in order, so once the marker's call runs,
        // those posted before it have run. The marker is also the receiver: if the wait gives up,
        // destroying it cancels the call, which would otherwise write to a variable that is gone.
        QObject marker;
        bool reached = false;
        QMetaObject::invokeMethod(
            &marker, [&] { reached = true; }, Qt::QueuedConnection);
        return processEventsUntil([&] { return reached; });
    }

    // Opens the manager; `inside` runs while it is shown modally, once the list has come from the phone.
    void openManager(const std::function<void()>& inside)
    {
        // An assertion that fails in here leaves this callback but not the test, which goes on
        // after openManager. The callback refers to `inside`, which has to live until the modal
        // window is done.
        env.panels().duringModal = [&](QWidget* window) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            ASSERT_TRUE(settled());
            inside();
        };
        c.ringtoneEditButton().click();
    }
};

TEST_F(Manager, ListsSelectsAndClearsNames)
{
    openManager([&] {
        EXPECT_EQ(listedNames(), (QStringList{"Alarm", "Bells", "Chime"}));
        clickRow(1);
        EXPECT_EQ(c.ringtoneManager().ringtoneNameTextField().text(), "Bells");
        // A click with Control held on the selected row takes the selection away, and the name
        // field must empty with it.
        QTest::mouseClick(c.ringtoneManager().ringtoneNamesTableView().viewport(), Qt::LeftButton, Qt::ControlModifier,
                          c.ringtoneManager()
                              .ringtoneNamesTableView()
                              .visualRect(c.ringtoneManager().ringtoneNamesTableView().model()->index(1, 0))
                              .center());
        EXPECT_EQ(c.ringtoneManager().ringtoneNamesTableView().selectedRow(), -1);
        EXPECT_TRUE(c.ringtoneManager().ringtoneNameTextField().text().isEmpty());
        button("Close")->click();
    });
    ASSERT_EQ(env.panels().modalWindows.size(), 1u);
    EXPECT_EQ(env.panels().modalWindows[0], ui.ringtoneManager());
    EXPECT_EQ(env.panels().stopModalCalls, 1);
    // Closing drops the list that was read, so the next opening can't start from old names.
    EXPECT_FALSE(c.ringtoneManager().editRingtoneNames().has_value());
    EXPECT_FALSE(ui.ringtoneManager()->isVisible());
}

TEST_F(Manager, WearsItsSkinOnceShownAndNotBefore)
{
    // The skin's images are made on its first showing, at the size its words gave it.
    const auto* view = ui.ringtoneManager()->findChild<EditRingtoneView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->bgImage().isValid());
    openManager([&] {
        ASSERT_TRUE(view->bgImage().isValid());
        EXPECT_EQ(view->bgImage().size().width, static_cast<float>(ui.ringtoneManager()->width()));
        EXPECT_EQ(view->bgImage().size().height, static_cast<float>(ui.ringtoneManager()->height()));
        button("Close")->click();
    });
}

TEST_F(Manager, RenameAndRemoveRefreshTheList)
{
    openManager([&] {
        clickRow(0);
        // Selecting a row has filled in its name, so the text is selected for the typing to
        // replace it.
        c.ringtoneManager().ringtoneNameTextField().selectAll();
        QTest::keyClicks(&c.ringtoneManager().ringtoneNameTextField(), "Wake up");
        button("Rename")->click();
        ASSERT_TRUE(settled());
        // The renamed tone keeps the first row: its entry is still stored under Alarm.m4r, as the
        // last check of this test shows.
        EXPECT_EQ(listedNames(), (QStringList{"Wake up", "Bells", "Chime"}));
        EXPECT_TRUE(c.ringtoneManager().ringtoneNameTextField().text().isEmpty());

        clickRow(2);
        env.panels().choiceAnswers = {1}; // Remove
        button("Remove")->click();
        ASSERT_TRUE(settled());
        ASSERT_EQ(env.panels().choices.size(), 1u);
        EXPECT_TRUE(env.panels().choices[0].message.contains("Chime"));
        EXPECT_EQ(listedNames(), (QStringList{"Wake up", "Bells"}));
        // Removing a tone must delete its sound file as well as its entry in the list.
        EXPECT_FALSE(QFile::exists(env.phone().localPath("/iTunes_Control/Ringtones/Chime.m4r")));
        button("Close")->click();
    });
    EXPECT_EQ(ringtonesOnPhone().value("Alarm.m4r").toMap().value("Name"), "Wake up");
}

// Another program may give two entries one GUID; the row removed is the one asked for, with its file alone.
// Two rows whose entries carry one GUID (another program's doing): what is asked of a row is done to that row.
TEST_F(Manager, TwoRowsSharingAGuidAreEachRemovedAndSavedAsThemselves)
{
    const QString indexPath = env.phone().localPath("/iTunes_Control/iTunes/Ringtones.plist");
    QVariantMap top = PropertyList::readFile(indexPath)->toMap();
    QVariantMap ringtones = top.value("Ringtones").toMap();
    // Each map taken out of a QVariant is a copy, so the changed entry has to be put back into the
    // list, and the list into the top level, before the file is written.
    QVariantMap chime = ringtones.value("Chime.m4r").toMap();
    const QString shared = ringtones.value("Bells.m4r").toMap().value("GUID").toString();
    chime.insert("GUID", shared);
    ringtones.insert("Chime.m4r", chime);
    top.insert("Ringtones", ringtones);
    const QString ringtoneFolder = env.phone().localPath("/iTunes_Control/Ringtones") + "/";
    // Puts back the list and both sound files, as each round removes one of the two tones.
    const auto reset = [&] {
        ASSERT_TRUE(PropertyList::writeXmlFile(top, indexPath));
        for (const char* name : {"Bells", "Chime"})
            ASSERT_TRUE(fixtures::writeFile(ringtoneFolder + name + ".m4r", QByteArray(name).repeated(100)));
    };
    // Both rows are tried because one alone could pass by luck: a search by GUID that stops at the
    // first match would act on Bells for row 2, and one that keeps the last match would act on
    // Chime for row 1.
    for (int row : {2, 1}) {
        SCOPED_TRACE(row);
        reset();
        const QString chosen = row == 2 ? "Chime" : "Bells";
        const QString other = row == 2 ? "Bells" : "Chime";
        QTemporaryDir saved;
        openManager([&] {
            clickRow(row);
            env.panels().openPanelAnswers.push_back(QStringList{saved.path()});
            button("Save to computer\u2026")->click();
            ASSERT_TRUE(settled());
            EXPECT_EQ(fixtures::readFile(saved.filePath(chosen + ".m4r")), chosen.toUtf8().repeated(100));
            EXPECT_FALSE(QFile::exists(saved.filePath(other + ".m4r")));

            clickRow(row);
            env.panels().choiceAnswers = {1}; // Remove
            button("Remove")->click();
            ASSERT_TRUE(settled());
            button("Close")->click();
        });
        const QVariantMap after = ringtonesOnPhone();
        EXPECT_FALSE(after.contains(chosen + ".m4r"));
        EXPECT_FALSE(QFile::exists(ringtoneFolder + chosen + ".m4r"));
        // The tone that wasn't chosen keeps its entry, its shared GUID and its file.
        EXPECT_EQ(after.value(other + ".m4r").toMap().value("GUID"), shared);
        EXPECT_TRUE(QFile::exists(ringtoneFolder + other + ".m4r"));
        EXPECT_TRUE(after.contains("Alarm.m4r"));
    }

    // Saving everything must also tell the two apart; a lookup by GUID alone would write one
    // tone's sound under both names.
    reset();
    QTemporaryDir backup;
    openManager([&] {
        env.panels().openPanelAnswers.push_back(QStringList{backup.path()});
        button("Save all to computer\u2026")->click();
        ASSERT_TRUE(settled());
        button("Close")->click();
    });
    for (const char* name : {"Bells", "Chime"})
        EXPECT_EQ(fixtures::readFile(backup.filePath(QString(name) + ".m4r")), QByteArray(name).repeated(100)) << name;
}

TEST_F(Manager, EachRowShowsItsKindAndLengthAndTheKindSwitches)
{
    const QString bell = local.filePath("Bell.m4a");
    // This is real sound of 3.2 s, so its entry gets a length, which the table shows as 0:03.
    ASSERT_TRUE(fixtures::makeTone(bell, 3.2, 44100, 2, {"-c:a", "aac"}));
    ASSERT_TRUE(onPhone([&](iphoneController& library) {
        return library.upSong(bell, QString(), ToneKind::AlertTone, nullptr, nullptr);
    }));
    const auto cells = [&](int column) {
        QStringList out;
        QAbstractItemModel* model = c.ringtoneManager().ringtoneNamesTableView().model();
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, column).data().toString();
        return out;
    };
    openManager([&] {
        EXPECT_EQ(listedNames(), (QStringList{"Alarm", "Bell", "Bells", "Chime"}));
        EXPECT_EQ(cells(RingtoneTableView::KindColumn),
                  (QStringList{"Ringtone", "Alert tone", "Ringtone", "Ringtone"}));
        // The other three aren't real sound files, so their entries hold no length.
        EXPECT_EQ(cells(RingtoneTableView::LengthColumn), (QStringList{"\u2014", "0:03", "\u2014", "\u2014"}));
        // The button is kept by pointer because its title changes with the selected row; a search
        // for the old title would then find nothing.
        QPushButton* kind = button("Use as alert tone");
        ASSERT_NE(kind, nullptr);
        // With no row selected there is no kind to switch.
        EXPECT_FALSE(kind->isEnabled());
        clickRow(1);
        EXPECT_EQ(kind->text(), "Use as ringtone");
        kind->click();
        ASSERT_TRUE(settled());
        EXPECT_EQ(cells(RingtoneTableView::KindColumn), (QStringList{"Ringtone", "Ringtone", "Ringtone", "Ringtone"}));
        clickRow(2);
        EXPECT_EQ(kind->text(), "Use as alert tone");
        kind->click();
        ASSERT_TRUE(settled());
        EXPECT_EQ(cells(RingtoneTableView::KindColumn),
                  (QStringList{"Ringtone", "Ringtone", "Alert tone", "Ringtone"}));
        button("Close")->click();
    });
    const QVariantMap bells = ringtonesOnPhone().value("Bells.m4r").toMap();
    // An alert tone is marked by the value "tone" under this key, while a ringtone has no such key
    // at all. Switching back to a ringtone must therefore remove the key, which the check on
    // Bell.m4r covers.
    EXPECT_EQ(bells.value("Media Kind"), "tone");
    EXPECT_FALSE(ringtonesOnPhone().value("Bell.m4r").toMap().contains("Media Kind"));
}

TEST_F(Manager, KeysNamesAndQuestionsProtectTheList)
{
    openManager([&] {
        QLineEdit& field = c.ringtoneManager().ringtoneNameTextField();
        clickRow(0);
        field.selectAll();
        QTest::keyClicks(&field, "Wake up");
        QTest::keyClick(&field, Qt::Key_Return);
        ASSERT_TRUE(settled());
        EXPECT_EQ(listedNames(), (QStringList{"Wake up", "Bells", "Chime"})) << "Return renames";

        clickRow(1);
        field.clear();
        button("Rename")->click();
        ASSERT_TRUE(settled());
        // The panels keep what they were shown for the whole test, so these sizes are running
        // totals and not counts for one step.
        ASSERT_EQ(env.panels().alerts.size(), 1u) << "an empty name is refused";
        EXPECT_EQ(listedNames(), (QStringList{"Wake up", "Bells", "Chime"}));

        clickRow(1);
        // Bells is selected and gets the name of another tone. The question is answered with 0,
        // its first choice, so nothing may change.
        field.setText("Chime");
        env.panels().choiceAnswers = {0}; // Cancel
        button("Rename")->click();
        ASSERT_TRUE(settled());
        ASSERT_EQ(env.panels().choices.size(), 1u) << "a name another ringtone has asks first";
        EXPECT_EQ(listedNames(), (QStringList{"Wake up", "Bells", "Chime"}));

        clickRow(2);
        env.panels().choiceAnswers = {-1}; // closed without a choice
        QTest::keyClick(&c.ringtoneManager().ringtoneNamesTableView(), Qt::Key_Delete);
        ASSERT_TRUE(settled());
        // The first question was the one about the double name, so this is the second.
        ASSERT_EQ(env.panels().choices.size(), 2u) << "Delete asks before it removes";
        EXPECT_TRUE(env.panels().choices[1].message.contains("Chime"));
        EXPECT_EQ(listedNames(), (QStringList{"Wake up", "Bells", "Chime"}));
        // No row is clicked again: the closed question must have left Chime selected for the
        // second Delete.
        env.panels().choiceAnswers = {1};
        QTest::keyClick(&c.ringtoneManager().ringtoneNamesTableView(), Qt::Key_Delete);
        ASSERT_TRUE(settled());
        EXPECT_EQ(listedNames(), (QStringList{"Wake up", "Bells"}));

        clickRow(1);
        env.panels().openPanelAnswers.push_back(QStringList{local.path()});
        button("Save to computer\u2026")->click();
        ASSERT_TRUE(settled());
        // The bytes saved must be those uploaded under this name at set-up, so saving another row
        // would be noticed.
        EXPECT_EQ(fixtures::readFile(local.filePath("Bells.m4r")), QByteArray("Bells").repeated(100));

        QTest::keyClick(&c.ringtoneManager().ringtoneNamesTableView(), Qt::Key_Escape);
    });
    EXPECT_EQ(env.panels().stopModalCalls, 1) << "Escape closes";
}

TEST_F(Manager, AChangeThePhoneRefusesSaysWhyAndKeepsTheList)
{
    openManager([&] {
        // The list is damaged after the window has read it, so the table still has rows to select
        // when the rename reaches the phone.
        ASSERT_TRUE(fixtures::writeFile(env.phone().localPath("/iTunes_Control/iTunes/Ringtones.plist"), "<plist"));
        clickRow(0);
        c.ringtoneManager().ringtoneNameTextField().setText("Wake up");
        button("Rename")->click();
        ASSERT_TRUE(settled());
        ASSERT_EQ(env.panels().alerts.size(), 1u);
        EXPECT_TRUE(env.panels().alerts[0].informative.contains("list of ringtones"))
            << env.panels().alerts[0].informative.toStdString();
        EXPECT_EQ(listedNames(), (QStringList{"Alarm", "Bells", "Chime"}));
        // The broken file must stay as it was: writing a fresh list over one that can't be read
        // would lose the entries in it.
        EXPECT_EQ(fixtures::readFile(env.phone().localPath("/iTunes_Control/iTunes/Ringtones.plist")), "<plist");
    });
}

TEST_F(Manager, WithoutASelectionRenameAndRemoveDoNothing)
{
    openManager([&] {
        c.ringtoneManager().ringtoneNameTextField().setText("Other");
        button("Rename")->click();
        button("Remove")->click();
        ASSERT_TRUE(settled());
        EXPECT_EQ(listedNames(), (QStringList{"Alarm", "Bells", "Chime"}));
        // Remove must not even ask when there is no row the question could be about.
        EXPECT_TRUE(env.panels().choices.empty());
    });
}

// Whatever the phone refuses, the manager says why: the reason the phone gave, never an empty table alone.
TEST_F(Manager, EachFailureTellsThePhonesReason)
{
    const QString index = "/iTunes_Control/iTunes/Ringtones.plist";
    // In this order: the last one leaves the index unreadable.
    struct Case {
        const char* what;
        std::function<void()> act;
        QString said;
    };
    const Case cases[] = {
        {"removing a ringtone another program removed",
         [this] {
             // The row is selected while the tone still exists, and then the tone is removed
             // through the library, so the window acts on a table that is out of date.
             clickRow(2);
             const QString guid = ringtonesOnPhone().value("Chime.m4r").toMap().value("GUID").toString();
             ASSERT_TRUE(onPhone([&](iphoneController& library) { return library.removeRingtone(guid); }));
             env.panels().choiceAnswers = {1};
             button("Remove")->click();
         },
         "The change didn't reach the iPhone: the ringtone is no longer on the iPhone."},
        {"saving a ringtone whose file is gone",
         [this] {
             // The file goes but its entry stays. Chime was removed by the case before, yet row 1
             // is still Bells, since the rows before it haven't changed.
             clickRow(1);
             QFile::remove(env.phone().localPath("/iTunes_Control/Ringtones/Bells.m4r"));
             env.panels().openPanelAnswers.push_back(QStringList{local.path()});
             button("Save to computer\u2026")->click();
         },
         "The ringtone could not be saved: the ringtone is no longer on the iPhone."},
        {"a list of an unreadable index",
         [this, index] {
             ASSERT_TRUE(fixtures::writeFile(env.phone().localPath(index), "<plist"));
             c.phoneWorker().requestList();
         },
         "The iPhone's ringtones can't be listed: the iPhone's list of ringtones can't be read"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Cleared before each case, so that exactly one alert must come from that case.
        env.panels().alerts.clear();
        openManager([&] {
            k.act();
            ASSERT_TRUE(settled());
            ASSERT_EQ(env.panels().alerts.size(), 1u);
            // Only the beginning is compared, as a message may go on with further detail.
            EXPECT_TRUE(env.panels().alerts[0].informative.startsWith(k.said))
                << env.panels().alerts[0].informative.toStdString();
            button("Close")->click();
        });
    }
}

TEST_F(Manager, AnUnreadableIndexGivesAnEmptyList)
{
    ASSERT_TRUE(fixtures::writeFile(env.phone().localPath("/iTunes_Control/iTunes/Ringtones.plist"), "<plist"));
    openManager([&] {
        EXPECT_TRUE(listedNames().isEmpty());
        // No value, rather than an empty map, tells a list that couldn't be read from a phone
        // without ringtones.
        EXPECT_FALSE(c.ringtoneManager().editRingtoneNames().has_value());
    });
}

TEST_F(Manager, OpeningTheManagerStopsAPreview)
{
    const QString tone = local.filePath("tone.wav");
    // A minute of sound can't run out during the test, so playback that ends was stopped by the
    // manager; the low rate and single channel keep the file small.
    ASSERT_TRUE(fixtures::makeTone(tone, 60.0, 8000, 1));
    env.panels().openPanelAnswers.push_back(QStringList{tone});
    c.addFile(nullptr);
    c.playButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return c.isplayingMusic(); }));
    c.slider().setCurrentPosition(20.0f);

    c.ringtoneEditButton().click();
    // Checked without running events first: the preview must have stopped by the time the click
    // returns.
    EXPECT_FALSE(c.isplayingMusic());
    EXPECT_EQ(c.slider().currentPosition(), 20.0f) << "the playhead stays where the preview was";
    // The play button may become usable again a little later, through the event loop.
    EXPECT_TRUE(processEventsUntil([&] { return c.playButton().isEnabled(); }));
}

TEST_F(Manager, PhoneControlsFollowARealAttachAndDetach)
{
    EXPECT_TRUE(c.clickBox().isChecked());
    EXPECT_TRUE(c.ringtoneEditButton().isEnabled());
    env.phone().detach();
    // The detach reaches the window as an event, so the controls are looked at after the window
    // has noticed it.
    ASSERT_TRUE(processEventsUntil([&] { return !c.isiPhoneConnected(); }));
    EXPECT_FALSE(c.clickBox().isEnabled());
    EXPECT_FALSE(c.ringtoneEditButton().isEnabled());
}

// Longest time the GUI thread's event loop went without running a 5 ms timer while `during` held.
int longestStallMs(const std::function<bool()>& during)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.elapsed();
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // While the loop is blocked the timer can't fire, so a stall shows as a long gap between
        // two ticks; an idle loop gives gaps of about 5 ms.
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(5);
    QEventLoop loop;
    // The 20 s limit ends the measurement even if the condition never turns false.
    while (during() && clock.elapsed() < 20000)
        loop.processEvents(QEventLoop::AllEvents, 5);
    // The gap after the last tick counts too. With that tick at 100 ms and the end at 350 ms, the
    // result is at least 250, where the ticks alone would miss it.
    return int(std::max(longest, clock.elapsed() - last));
}

TEST_F(Manager, TheWindowNeverWaitsOnAnUploadThatWaitsForTheLockNorOnAReplug)
{
    // Each lock wait lasts 40 ms for real, so 15 busy answers keep the upload on the phone for 600 ms.
    Sleep::setSleeper([](double) { QThread::msleep(40); });
    const QString song = local.filePath("Late.m4a");
    ASSERT_TRUE(fixtures::writeFile(song, QByteArray(4000, 'l')));
    struct Case {
        const char* name;
        bool replug;
    };
    // A window that waits on the phone stalls for the whole wait every time; a busy machine stalls it only now
    // and then, so the best of three runs is what counts.
    constexpr int kRuns = 3;
    for (const Case& k : {Case{"15 busy answers", false}, Case{"replugged meanwhile", true}}) {
        SCOPED_TRACE(k.name);
        int best = INT_MAX;
        // Stops at the first run below 100 ms: stalls of 240 and then 30 give a best of 30, and
        // the third run is skipped.
        for (int run = 0; run < kRuns && best >= 100; ++run) {
            env.phone().setLockBusy(15);
            std::atomic<bool> uploading{true};
            // The upload needs a thread of its own, because the call returns when the upload is
            // done; on the GUI thread it would block the very loop being measured.
            std::thread conversion([&] {
                PhoneError error;
                c.phoneWorker().upload(song, ToneKind::Ringtone, &error, nullptr);
                uploading = false;
            });
            // Opens the manager once the phone is busy, so the window really meets an upload in
            // progress.
            ASSERT_TRUE(processEventsUntil([&] { return c.ringtoneManager().isWaitingForPhone(); }));
            int stall = 0;
            env.panels().duringModal = [&](QWidget*) {
                EXPECT_EQ(c.ringtoneManager().ringtoneNameTextField().placeholderText(),
                          QString::fromUtf8(RingtoneManagerController::WaitingText));
                if (k.replug) {
                    // Gives the upload time to get into its lock waits before the phone goes. This
                    // sleep blocks the GUI thread, but it comes before the clock in longestStallMs
                    // starts and isn't measured.
                    QThread::msleep(100);
                    env.phone().detach();
                    env.phone().attach();
                }
                // Measures until the upload has ended and the window has its own answer, so a
                // stall while the late list arrives counts as well.
                stall = longestStallMs([&] { return uploading.load() || c.ringtoneManager().isWaitingForPhone(); });
                button("Close")->click();
            };
            c.ringtoneEditButton().click();
            // The thread uses variables of this run by reference, so it has to end before they go
            // out of scope.
            conversion.join();
            best = std::min(best, stall);
            env.phone().setLockBusy(0);
            // After a replug the window must see the phone again, or the next run would start
            // without one.
            ASSERT_TRUE(processEventsUntil([&] { return c.isiPhoneConnected(); }));
        }
        // A window that waited for the phone would stall for several hundred milliseconds, so 100
        // separates the two clearly.
        EXPECT_LT(best, 100);
    }
    // Puts back a sleeper that returns at once, so that the tests after this one don't wait for
    // real.
    Sleep::setSleeper([](double) {});
}

// The manifest a save wrote: file name to {name, kind, length}.
QMap<QString, QJsonObject> manifestEntries(const QString& path)
{
    // The map sorts by file name, so its keys can be compared with a sorted list whatever the
    // order in the file. A missing or unreadable manifest gives an empty map.
    QMap<QString, QJsonObject> entries;
    const QJsonDocument manifest = QJsonDocument::fromJson(fixtures::readFile(path));
    for (const QJsonValue& tone : manifest.object().value("tones").toArray())
        entries.insert(tone.toObject().value("file").toString(), tone.toObject());
    return entries;
}

// Save all, then add back: every tone comes back with its name and kind; a file the phone can't use stays here
// with its reason, and a second save into the same folder replaces nothing.
TEST_F(Manager, SaveAllAndAddFromComputerBringTheTonesBackAsTheyWere)
{
    // Its file is called Siren but its shown name becomes Night Siren, so the test can tell which
    // of the two is saved and brought back.
    const QString siren = local.filePath("Siren.m4a");
    ASSERT_TRUE(fixtures::makeTone(siren, 2.0, 44100, 2, {"-c:a", "aac"}));
    iphoneController::Installed installed;
    ASSERT_TRUE(onPhone([&](iphoneController& library) {
        return library.upSong(siren, QString(), ToneKind::AlertTone, nullptr, &installed) &&
               library.renameRingtone("Night Siren", installed.guid);
    }));
    QTemporaryDir backup;
    // A folder without a manifest: the tones in it have just their file names to be called by.
    const QString elsewhere = local.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString plain = elsewhere + "/Plain.m4a";
    const QString longOne = elsewhere + "/Long.m4a";
    const QString mp3 = elsewhere + "/Mp3.m4a";
    ASSERT_TRUE(fixtures::makeTone(plain, 1.0, 8000, 1, {"-c:a", "aac"}));
    // One second over the 40 seconds the phone plays.
    ASSERT_TRUE(fixtures::makeTone(longOne, 41.0, 8000, 1, {"-c:a", "aac"}));
    // MP3 sound in an MP4 file: its extension passes the panel's filter, so the refusal has to
    // come from looking inside.
    ASSERT_TRUE(fixtures::makeTone(mp3, 1.0, 44100, 2, {"-c:a", "libmp3lame", "-f", "mp4"}));

    openManager([&] {
        env.panels().openPanelAnswers.push_back(QStringList{backup.path()});
        button("Save all to computer\u2026")->click();
        ASSERT_TRUE(settled());
        ASSERT_EQ(env.panels().alerts.size(), 1u);
        // The three tones from set-up and Siren.
        EXPECT_EQ(env.panels().alerts[0].informative, "4 tones were saved in " + backup.path() + ".");
        for (const char* name : {"Alarm", "Bells", "Chime"})
            EXPECT_EQ(fixtures::readFile(backup.filePath(QString(name) + ".m4r")), QByteArray(name).repeated(100));
        EXPECT_EQ(fixtures::readFile(backup.filePath("Siren.m4r")), fixtures::readFile(siren));
        const QMap<QString, QJsonObject> saved = manifestEntries(backup.filePath("tones.json"));
        ASSERT_EQ(saved.keys(), (QStringList{"Alarm.m4r", "Bells.m4r", "Chime.m4r", "Siren.m4r"}));
        EXPECT_EQ(saved["Siren.m4r"].value("name").toString(), "Night Siren");
        EXPECT_EQ(saved["Siren.m4r"].value("kind").toString(), "alert tone");
        // AAC holds sound in blocks of 1024 samples, about 23 ms at this rate, so the length
        // needn't be exactly 2.0.
        EXPECT_NEAR(saved["Siren.m4r"].value("length").toDouble(), 2.0, 0.05);
        EXPECT_EQ(saved["Bells.m4r"].value("name").toString(), "Bells");
        EXPECT_EQ(saved["Bells.m4r"].value("kind").toString(), "ringtone");
        EXPECT_FALSE(saved["Bells.m4r"].contains("length")) << "the phone didn't know its length";

        const QByteArray firstManifest = fixtures::readFile(backup.filePath("tones.json"));
        env.panels().openPanelAnswers.push_back(QStringList{backup.path()});
        button("Save all to computer\u2026")->click();
        ASSERT_TRUE(settled());
        // The second save must find other names for everything: the new manifest becomes
        // tones_0.json and Siren.m4r becomes Siren_0.m4r, while the first set stays a complete
        // backup.
        EXPECT_EQ(fixtures::readFile(backup.filePath("tones.json")), firstManifest) << "a manifest was replaced";
        EXPECT_EQ(manifestEntries(backup.filePath("tones_0.json")).keys(),
                  (QStringList{"Alarm_0.m4r", "Bells_0.m4r", "Chime_0.m4r", "Siren_0.m4r"}));

        // The loop goes over a copy of the list, which the removals on the phone don't disturb.
        const QVariantMap before = ringtonesOnPhone();
        for (const QVariant& entry : before) {
            const QString guid = entry.toMap().value("GUID").toString();
            ASSERT_TRUE(onPhone([&](iphoneController& library) { return library.removeRingtone(guid); }));
        }
        env.panels().alerts.clear();
        // Two of the five can be added, Siren and Plain. Bells was saved faithfully, but its bytes
        // are text, so it comes back as a refusal.
        env.panels().openPanelAnswers.push_back(
            QStringList{backup.filePath("Siren.m4r"), backup.filePath("Bells.m4r"), plain, longOne, mp3});
        button("Add from computer\u2026")->click();
        ASSERT_TRUE(settled());
        ASSERT_EQ(env.panels().alerts.size(), 1u);
        const QString said = env.panels().alerts[0].informative;
        EXPECT_TRUE(said.startsWith("2 tones were added to the iPhone.\nNot added:\n")) << said.toStdString();
        EXPECT_TRUE(said.contains("\nBells.m4r: \"Bells.m4r\" can't be used: it can't be read as a sound"))
            << said.toStdString();
        EXPECT_TRUE(said.contains("\nMp3.m4a: not AAC sound in an MP4 file")) << said.toStdString();
        EXPECT_TRUE(said.contains("\nLong.m4a: 00:00:41.000 long; the iPhone plays ringtones of up to 40 seconds."))
            << said.toStdString();
        // Siren gets its shown name from the manifest beside it, and Plain is called after its
        // file.
        EXPECT_EQ(listedNames(), (QStringList{"Night Siren", "Plain"}));
    });
    const QVariantMap restored = ringtonesOnPhone();
    // The tone is stored anew under its shown name, no longer as Siren.m4r, and it is still an
    // alert tone.
    EXPECT_EQ(restored.value("Night Siren.m4r").toMap().value("Media Kind"), "tone");
    EXPECT_FALSE(restored.value("Plain.m4r").toMap().contains("Media Kind"));
    EXPECT_EQ(restored.size(), 2);
    // The last panel request is the one made by adding; the saves before it asked for folders.
    const OpenPanelOptions& asked = env.panels().openPanelRequests.back();
    EXPECT_TRUE(asked.allowsMultipleSelection);
    EXPECT_EQ(asked.allowedFileTypes, (QStringList{"m4r", "m4a"}));
}

} // namespace
