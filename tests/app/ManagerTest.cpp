#include "app/MainInterface.h"
#include "app/MainWindowController.h"
#include "app/RingtoneTableView.h"
#include "tests/support/FaultyPhone.h"
#include "ringtones/iphoneController.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PrintTo.h"
#include "ui/skin/EditRingtoneWindow.h"
#include "ui/slider/EditClipSlider.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Manager : public ::testing::Test
{
protected:
    AppTestEnvironment env;
    MainInterface ui;
    MainWindowController& c = ui.controller();
    QTemporaryDir local;

    void SetUp() override
    {
        env.phone().attach();
        ASSERT_TRUE(processEventsUntil([&] { return c.isiPhoneConnected(); }));
        for (const char* name : {"Alarm", "Bells", "Chime"}) {
            const QString path = local.filePath(QString(name) + ".m4a");
            ASSERT_TRUE(fixtures::writeFile(path, QByteArray(name).repeated(100)));
            ASSERT_TRUE(ui.ringtoneLibrary().upSong(path, QString()));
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
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Opens the manager; `inside` runs while it is shown modally.
    void openManager(const std::function<void()>& inside)
    {
        env.panels().duringModal = [&](QWidget* window) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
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
    EXPECT_FALSE(c.ringtoneManager().editRingtoneNames().has_value());
    EXPECT_FALSE(ui.ringtoneManager()->isVisible());
}

TEST_F(Manager, RenameAndRemoveRefreshTheList)
{
    openManager([&] {
        clickRow(0);
        c.ringtoneManager().ringtoneNameTextField().selectAll();
        QTest::keyClicks(&c.ringtoneManager().ringtoneNameTextField(), "Wake up");
        QTest::keyClick(&c.ringtoneManager().ringtoneNameTextField(), Qt::Key_Return);
        EXPECT_EQ(listedNames(), (QStringList{"Alarm", "Bells", "Chime"})) << "ending the edit renames nothing";
        button("Rename")->click();
        EXPECT_EQ(listedNames(), (QStringList{"Wake up", "Bells", "Chime"}));
        EXPECT_TRUE(c.ringtoneManager().ringtoneNameTextField().text().isEmpty());

        clickRow(2);
        button("Remove")->click();
        EXPECT_EQ(listedNames(), (QStringList{"Wake up", "Bells"}));
        EXPECT_FALSE(QFile::exists(env.phone().localPath("/iTunes_Control/Ringtones/Chime.m4r")));
        button("Close")->click();
    });
    EXPECT_EQ(ui.ringtoneLibrary().ringtonesName()->value("Alarm.m4r").toMap().value("Name"), "Wake up");
}

TEST_F(Manager, WithoutASelectionRenameAndRemoveDoNothing)
{
    openManager([&] {
        c.ringtoneManager().ringtoneNameTextField().setText("Other");
        button("Rename")->click();
        button("Remove")->click();
        EXPECT_EQ(listedNames(), (QStringList{"Alarm", "Bells", "Chime"}));
    });
}

TEST_F(Manager, AnUnreadableIndexGivesAnEmptyList)
{
    ASSERT_TRUE(fixtures::writeFile(env.phone().localPath("/iTunes_Control/iTunes/Ringtones.plist"), "<plist"));
    openManager([&] {
        EXPECT_TRUE(listedNames().isEmpty());
        EXPECT_FALSE(c.ringtoneManager().editRingtoneNames().has_value());
    });
}

TEST_F(Manager, OpeningTheManagerStopsAPreview)
{
    const QString tone = local.filePath("tone.wav");
    ASSERT_TRUE(fixtures::makeTone(tone, 60.0, 8000, 1));
    env.panels().openPanelAnswers.push_back(QStringList{tone});
    c.addFile(nullptr);
    c.playButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return c.isplayingMusic(); }));
    c.slider().setCurrentPosition(20.0f);

    c.ringtoneEditButton().click();
    EXPECT_FALSE(c.isplayingMusic());
    EXPECT_EQ(c.slider().currentPosition(), 0.0f);
    EXPECT_TRUE(processEventsUntil([&] { return c.playButton().isEnabled(); }));
}

TEST_F(Manager, PhoneControlsFollowARealAttachAndDetach)
{
    EXPECT_TRUE(c.clickBox().isChecked());
    EXPECT_TRUE(c.ringtoneEditButton().isEnabled());
    env.phone().detach();
    ASSERT_TRUE(processEventsUntil([&] { return !c.isiPhoneConnected(); }));
    EXPECT_FALSE(c.clickBox().isEnabled());
    EXPECT_FALSE(c.ringtoneEditButton().isEnabled());
}

} // namespace
