/*
 * Checks how settings are stored, defaulted and validated, against a home folder that exists for
 * one test. ScratchHome points HOME and XDG_CONFIG_HOME at a temporary folder, so it has to be
 * constructed before the first Settings object or path lookup. The tests then write through
 * Settings, or straight into its file with QSettings, and read back through a Settings object.
 * Folders are made as needed, because several defaults depend on which of them exist.
 */
#include "app/workflow/Settings.h"
#include "tests/support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A scratch home and XDG config folder for the life of one test; the real ones come back after.
class ScratchHome
{
public:
    // The old values are saved in the initialiser list, before the body overwrites both variables.
    ScratchHome() : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", root().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", config().toLocal8Bit());
        // Created at once so that tests can write files such as user-dirs.dirs straight into it.
        QDir().mkpath(config());
    }
    ~ScratchHome()
    {
        qputenv("HOME", m_home);
        // qgetenv gives an empty array for a variable that isn't set, so an empty saved value is
        // restored by unsetting it.
        m_config.isEmpty() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", m_config);
    }
    QString root() const { return m_dir.path(); }
    QString config() const { return m_dir.path() + "/config"; }
    // Makes the folder with its missing parents and returns its full path, ready to compare with
    // what Settings answers.
    QString make(const QString& relative) const
    {
        QDir().mkpath(root() + '/' + relative);
        return root() + '/' + relative;
    }

private:
    // Deletes the folder when it is destroyed, which happens after the destructor's body has put
    // the environment back.
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_config;
};

TEST(Settings, EverythingRememberedSurvivesARestart)
{
    ScratchHome home;
    const QString music = home.make("Music");
    const QString downloads = home.make("Downloads");
    {
        // The values differ from the defaults checked in the next test, for example a length of 25
        // against 30, so a setting that wasn't stored can't pass by falling back. The block ends
        // this object before the file is looked at.
        Settings settings;
        ASSERT_TRUE(settings.setOutputFolder(music));
        settings.setLastOpenFolder(downloads);
        settings.setCopyToPhone(false);
        settings.setAsAlertTone(true);
        settings.setFadeInSeconds(1.5);
        settings.setFadeOutSeconds(3.0);
        settings.setEvenLoudness(true);
        settings.setRingtoneLength(25);
    }
    // The file lives where XDG says, so a second process finds it.
    const QString file = home.config() + "/brevallo/brevallo.conf";
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(Settings::userFilePath(), file);
    // Read with a plain QSettings, which pins the key's name and the INI format independently of
    // the Settings class.
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("output/folder").toString(), music);

    Settings restarted;
    EXPECT_EQ(restarted.outputFolder(), music);
    EXPECT_EQ(restarted.lastOpenFolder(), downloads);
    EXPECT_FALSE(restarted.copyToPhone());
    EXPECT_TRUE(restarted.asAlertTone());
    EXPECT_DOUBLE_EQ(restarted.fadeInSeconds(), 1.5);
    EXPECT_DOUBLE_EQ(restarted.fadeOutSeconds(), 3.0);
    EXPECT_TRUE(restarted.evenLoudness());
    EXPECT_DOUBLE_EQ(restarted.ringtoneLength(), 25.0);
}

TEST(Settings, AFirstStartHasTheDefaults)
{
    ScratchHome home;
    home.make("Desktop");
    Settings settings;
    EXPECT_EQ(settings.outputFolder(), home.root() + "/Desktop");
    EXPECT_EQ(settings.lastOpenFolder(), QString());
    // The same object is asked three times while folders appear: first home, then Music once it
    // exists, then the last opened folder, which goes before Music. The answer is therefore worked
    // out at the call and not kept from the start.
    EXPECT_EQ(settings.openPanelFolder(), home.root()) << "no music folder: home";
    home.make("Music");
    EXPECT_EQ(settings.openPanelFolder(), home.root() + "/Music");
    settings.setLastOpenFolder(home.make("Downloads"));
    EXPECT_EQ(settings.openPanelFolder(), home.root() + "/Downloads");
    EXPECT_TRUE(settings.copyToPhone());
    EXPECT_FALSE(settings.asAlertTone());
    EXPECT_EQ(settings.fadeInSeconds(), 0.0);
    EXPECT_EQ(settings.fadeOutSeconds(), 0.0);
    EXPECT_FALSE(settings.evenLoudness());
    EXPECT_DOUBLE_EQ(settings.ringtoneLength(), 30.0);
}

TEST(Settings, TheDefaultOutputFolderIsTheDesktopXdgNamesOrHome)
{
    struct Case {
        const char* name;
        const char* userDirs; // user-dirs.dirs, or nullptr for none
        const char* makeFolder;
        const char* expected; // relative to the home folder; "" is home itself
    };
    // A folder named in user-dirs.dirs has the last word: when it names Gone, which is missing,
    // the answer is home even though a Desktop folder exists. Desktop is tried when there is no
    // such file.
    const Case cases[] = {
        {"a translated desktop", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "Schreibtisch", "/Schreibtisch"},
        {"no user-dirs, a Desktop folder", nullptr, "Desktop", "/Desktop"},
        {"no desktop folder at all", nullptr, nullptr, ""},
        {"user-dirs naming a missing folder", "XDG_DESKTOP_DIR=\"$HOME/Gone\"\n", "Desktop", ""},
        {"the desktop turned off (home)", "XDG_DESKTOP_DIR=\"$HOME/\"\n", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a folder or a user-dirs.dirs from one row can't affect the
        // next.
        ScratchHome home;
        if (c.userDirs != nullptr) {
            ASSERT_TRUE(fixtures::writeFile(home.config() + "/user-dirs.dirs", c.userDirs));
        }
        if (c.makeFolder != nullptr)
            home.make(c.makeFolder);
        EXPECT_EQ(Settings::defaultOutputFolder(), home.root() + c.expected);
    }
}

TEST(Settings, OutputFoldersAreCheckedBeforeTheyAreKept)
{
    ScratchHome home;
    const QString music = home.make("Music");
    ASSERT_TRUE(fixtures::writeFile(home.root() + "/notes.txt", "x"));
    struct Case {
        QString path;
        bool accepted;
        const char* reason; // a part of the message when refused
    };
    // A missing folder is accepted if its parent is there, as with Ringtones, but not if the
    // parent is missing too, as with no/such/place. A relative path is refused, while a leading
    // tilde counts as a full path.
    const Case cases[] = {
        {music, true, ""},
        {music + "/", true, ""},
        {"~/Music", true, ""},
        {"~", true, ""},
        {home.root() + "/Ringtones", true, ""}, // missing, its parent writable: the conversion makes it
        {"", false, "Choose a folder"},
        {"   ", false, "Choose a folder"},
        {"Music", false, "not a full path"},
        {"./out", false, "not a full path"},
        {home.root() + "/notes.txt", false, "is a file"},
        {home.root() + "/no/such/place", false, "doesn't exist"},
        {"/proc/brevallo", false, "can't make it"},
        {"/proc", false, "can't write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Settings settings;
        // Puts a known good folder in place first, so the check after a refusal can tell that the
        // old value was kept.
        ASSERT_TRUE(settings.setOutputFolder(music));
        QString problem;
        EXPECT_EQ(settings.setOutputFolder(c.path, &problem), c.accepted);
        // The message must be empty exactly when the folder is accepted; a refusal without a
        // reason fails here too.
        EXPECT_EQ(problem.isEmpty(), c.accepted) << problem.toStdString();
        EXPECT_TRUE(problem.contains(c.reason)) << problem.toStdString();
        if (!c.accepted) {
            EXPECT_EQ(settings.outputFolder(), music) << "a refused folder replaced the kept one";
        }
    }
    Settings settings;
    // Both the tilde and the closing slash have to go: "~/Music/" is read back as the full path
    // that make() returned.
    ASSERT_TRUE(settings.setOutputFolder("~/Music/"));
    EXPECT_EQ(settings.outputFolder(), music) << "kept in full, without the tilde";
}

TEST(Settings, AHandEditedFileNeverGivesNonsense)
{
    ScratchHome home;
    home.make("Desktop");
    {
        // The block destroys this QSettings, which writes its values to the file before Settings
        // reads them.
        QSettings raw(Settings::userFilePath(), QSettings::IniFormat);
        raw.setValue("output/folder", "relative/folder");
        raw.setValue("open/lastFolder", home.root() + "/gone");
        raw.setValue("clip/fadeIn", "loud");
        raw.setValue("clip/fadeOut", -4);
        raw.setValue("clip/ringtoneLength", "long");
    }
    Settings settings;
    // Each bad value falls back on its own: the relative folder gives the desktop, the missing
    // last folder gives none, and the word and the negative fade both give 0.
    EXPECT_EQ(settings.outputFolder(), home.root() + "/Desktop");
    EXPECT_EQ(settings.lastOpenFolder(), QString());
    EXPECT_EQ(settings.fadeInSeconds(), 0.0);
    EXPECT_EQ(settings.fadeOutSeconds(), 0.0);
    // Text that isn't a number gives the default of 30, whereas a number out of range is moved to
    // the nearest limit, as the cases below show.
    EXPECT_DOUBLE_EQ(settings.ringtoneLength(), 30.0);
    // Lengths outside what a ringtone may be are brought within it, whether typed into the file or set.
    struct Case {
        double stored;
        double read;
    };
    // The limits are 20 and 40: 19.5 rises to 20, 90 falls to 40, and 40 itself stays.
    for (const Case c : {Case{5, 20}, Case{19.5, 20}, Case{40, 40}, Case{90, 40}, Case{-3, 20}}) {
        // The temporary QSettings is destroyed at the end of the statement and so saves the value
        // in time for the fresh Settings on the next line. The setter is then tried with the same
        // number.
        QSettings(Settings::userFilePath(), QSettings::IniFormat).setValue("clip/ringtoneLength", c.stored);
        EXPECT_DOUBLE_EQ(Settings().ringtoneLength(), c.read) << c.stored;
        settings.setRingtoneLength(c.stored);
        EXPECT_DOUBLE_EQ(settings.ringtoneLength(), c.read) << c.stored;
    }
}

} // namespace
