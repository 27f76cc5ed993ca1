// What the phone's tone library lists after each change the ringtone library makes, on every emulated model:
// the phone reads the index only when told (or restarted), so these also show that each change tells it.

#include "app/workflow/ToneBackup.h"
#include "tests/device/EmulatedTestPhone.h"
#include "tests/ringtones/RingtoneLibraryFixture.h"
#include "tests/support/Fixtures.h"

#include "ringtones/ToneKind.h"

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

namespace {

using emulator::SoundsList;
using emulator::Tone;
using emulator::ToneLibrary;

// Each test changes tones through the controller, then asks the emulated phone's tone library what
// it lists, so the two sides are compared without reading the index here. Every test gets a new
// library and phone.
class ToneList : public ::testing::TestWithParam<TestPhoneKind>
{
protected:
    void SetUp() override
    {
        m_library = std::make_unique<RingtoneLibrary>(GetParam().make());
        ASSERT_TRUE(m_library->ready());
        // Borrowed from m_library, which owns the phone. The cast gives null for a phone that
        // isn't emulated, and the assertion then ends the test before tones() could use it.
        m_phone = dynamic_cast<EmulatedTestPhone*>(&m_library->phone());
        ASSERT_NE(m_phone, nullptr);
    }
    void TearDown() override { m_library.reset(); }

    iphoneController& controller() { return m_library->controller(); }
    ToneLibrary& tones() { return m_phone->phone().toneLibrary(); }

    // A real AAC file of `seconds`, so the entry gets its length.
    QString song(const QString& name, double seconds)
    {
        // Creates an empty file to get a path; makeTone then puts the audio there. The file's base
        // name matters, as uploads here pass no name and the tests expect the tone to be listed as
        // Bell for Bell.m4a.
        const QString path = m_library->makeLocal(name + QStringLiteral(".m4a"), {});
        EXPECT_TRUE(fixtures::makeTone(path, seconds, 44100, 2, {"-c:a", "aac"}));
        return path;
    }
    iphoneController::Installed upload(const QString& name, double seconds, ToneKind kind = ToneKind::Ringtone)
    {
        iphoneController::Installed installed;
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void. After a failed upload the test carries on with what installed holds.
        EXPECT_TRUE(controller().upSong(song(name, seconds), {}, kind, nullptr, &installed));
        return installed;
    }

    // Names under Ringtone and under Text Tone, as Settings › Sounds shows them now.
    static std::pair<std::vector<std::string>, std::vector<std::string>> shown(const SoundsList& list)
    {
        // Keeps the order of the phone's list, so a caller that doesn't care about order has to
        // sort.
        std::pair<std::vector<std::string>, std::vector<std::string>> out;
        for (const Tone& tone : list.ringtones)
            out.first.push_back(tone.name);
        for (const Tone& tone : list.textTones)
            out.second.push_back(tone.name);
        return out;
    }
    using Names = std::vector<std::string>;

    std::unique_ptr<RingtoneLibrary> m_library;
    EmulatedTestPhone* m_phone = nullptr;
};

} // namespace

TEST_P(ToneList, EachChangeIsListedAsMeantOnceTheSyncEnds)
{
    EXPECT_EQ(shown(tones().soundsList()), std::make_pair(Names{}, Names{}));
    const iphoneController::Installed bell = upload(QStringLiteral("Bell"), 3.5);
    const iphoneController::Installed chime = upload(QStringLiteral("Chime"), 1.5, ToneKind::AlertTone);
    SoundsList list = tones().soundsList();
    EXPECT_EQ(shown(list), std::make_pair(Names{"Bell"}, Names{"Chime"}));
    const Tone* listed = list.find(bell.guid.toStdString());
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->file, "Bell.m4r");
    ASSERT_TRUE(listed->totalTimeMs.has_value());
    // AAC stores whole frames of 1024 samples, about 23 ms at 44100 Hz. 3.5 seconds is 154350
    // samples, or 150.7 frames, so the length can't be expected to be exact; 50 ms allows about
    // two frames.
    EXPECT_NEAR(static_cast<double>(*listed->totalTimeMs), 3500, 50);
    EXPECT_TRUE(listed->pid.has_value());

    // The steps build on each other, so their order matters: Bell is renamed, joins Chime under
    // text tones, Chime moves to ringtones, and removing Bell leaves Chime alone. Each row gives
    // the full lists after its change.
    const struct {
        const char* change;
        std::function<bool()> make;
        Names ringtones;
        Names textTones;
    } steps[] = {
        {"rename",
         [&] { return controller().renameRingtone(QStringLiteral("Old Bell"), bell.guid); },
         {"Old Bell"},
         {"Chime"}},
        {"to alert tone",
         [&] { return controller().setToneKind(bell.guid, ToneKind::AlertTone); },
         {},
         {"Old Bell", "Chime"}},
        {"to ringtone",
         [&] { return controller().setToneKind(chime.guid, ToneKind::Ringtone); },
         {"Chime"},
         {"Old Bell"}},
        {"remove", [&] { return controller().removeRingtone(bell.guid); }, {"Chime"}, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        // Taken before the change, so the count must grow by the time the list is fetched. Any
        // growth will do: how many reads one change causes is left open.
        const int reads = tones().reads();
        ASSERT_TRUE(step.make());
        list = tones().soundsList();
        EXPECT_GT(tones().reads(), reads);
        std::pair<Names, Names> expected{step.ringtones, step.textTones};
        auto got = shown(list);
        // Order among text tones isn't checked. After the second step both sides become Chime, Old
        // Bell, whichever the phone lists first. No step expects more than one ringtone, so that
        // list needs no sorting.
        std::sort(got.second.begin(), got.second.end());
        std::sort(expected.second.begin(), expected.second.end());
        EXPECT_EQ(got, expected);
    }
}

TEST_P(ToneList, AToneRestoredFromItsSavedCopyIsListedAgainWithItsNameAndKind)
{
    const iphoneController::Installed alarm = upload(QStringLiteral("Alarm"), 2.0, ToneKind::AlertTone);
    QTemporaryDir backup;
    QString saved;
    ASSERT_TRUE(controller().saveRingtone(alarm.guid, backup.path(), &saved));
    ASSERT_TRUE(controller().removeRingtone(alarm.guid));
    // An empty list here shows that the Alarm found later comes from the restore and not from the
    // first upload.
    EXPECT_EQ(shown(tones().soundsList()), std::make_pair(Names{}, Names{}));

    iphoneController::Installed restored;
    // The kind is given again but the name is left empty, so Alarm has to come from the saved
    // copy.
    ASSERT_TRUE(controller().upSong(saved, {}, ToneKind::AlertTone, nullptr, &restored));
    const SoundsList list = tones().soundsList();
    EXPECT_EQ(shown(list), std::make_pair(Names{}, Names{"Alarm"}));
    // Looked up by the GUID this second upload reported, not by the removed tone's.
    const Tone* listed = list.find(restored.guid.toStdString());
    ASSERT_NE(listed, nullptr);
    ASSERT_TRUE(listed->totalTimeMs.has_value());
    EXPECT_NEAR(static_cast<double>(*listed->totalTimeMs), 2000, 50);
}

// Saved all into a folder with its manifest, removed, then the folder's files added back: the tone library lists
// each tone again under its own name and kind, with its length.
TEST_P(ToneList, TonesAddedBackFromASavedFolderAreListedAsTheyWere)
{
    const iphoneController::Installed bell = upload(QStringLiteral("Bell"), 3.5);
    const iphoneController::Installed chime = upload(QStringLiteral("Chime"), 1.5, ToneKind::AlertTone);
    // The phone's name now differs from the uploaded Chime.m4a, so a restore that fell back on the
    // first name would be noticed.
    ASSERT_TRUE(controller().renameRingtone(QStringLiteral("Soft Chime"), chime.guid));
    QTemporaryDir backup;
    const ToneBackup::Report saved = ToneBackup::saveAll(controller(), backup.path());
    ASSERT_TRUE(saved.listed);
    EXPECT_EQ(saved.failures, QStringList());
    EXPECT_EQ(saved.manifest, backup.filePath(QStringLiteral("tones.json")));
    ASSERT_EQ(saved.done.size(), 2);
    ASSERT_TRUE(controller().removeRingtone(bell.guid));
    ASSERT_TRUE(controller().removeRingtone(chime.guid));
    ASSERT_EQ(shown(tones().soundsList()), std::make_pair(Names{}, Names{}));

    // Only the saved paths are passed, with no names or kinds, so Chime's place under text tones
    // must come from what saveAll left in the folder.
    const ToneBackup::Report added = ToneBackup::add(controller(), saved.done);
    EXPECT_EQ(added.failures, QStringList());
    EXPECT_TRUE(added.reloadHeard);
    const SoundsList list = tones().soundsList();
    EXPECT_EQ(shown(list), std::make_pair(Names{"Bell"}, Names{"Soft Chime"}));
    // The rows hold references into list, which therefore has to stay alive and unchanged through
    // the loop.
    const struct {
        const std::vector<Tone>& under;
        double ms;
    } lengths[] = {{list.ringtones, 3500}, {list.textTones, 1500}};
    for (const auto& [under, ms] : lengths) {
        // Must stop the test on failure, since under[0] is read next.
        ASSERT_EQ(under.size(), 1u);
        ASSERT_TRUE(under[0].totalTimeMs.has_value());
        EXPECT_NEAR(static_cast<double>(*under[0].totalTimeMs), ms, 50);
    }
}

// A contact or alarm that chose the removed tone must ring the default, never the next upload.
TEST_P(ToneList, ARemovedTonesGuidIsNeverGivenToTheNextUpload)
{
    const iphoneController::Installed first = upload(QStringLiteral("First"), 1.0);
    // The choice is stored as the tone's identifier and isn't touched again, so after the removal
    // it still points at First.
    tones().chooseRingtone(tones().soundsList().ringtones.at(0).identifier());
    ASSERT_TRUE(controller().removeRingtone(first.guid));
    // No numbers are queued, so both GUIDs draw on the fixture's fixed sequence and the outcome is
    // the same in every run.
    const iphoneController::Installed second = upload(QStringLiteral("Second"), 1.0);
    EXPECT_NE(second.guid, first.guid);
    EXPECT_EQ(shown(tones().soundsList()), std::make_pair(Names{"Second"}, Names{}));
    // Second is now the only ringtone listed, yet it must not ring: had it taken over First's
    // GUID, the old choice would match it.
    EXPECT_EQ(tones().ringingTone(), ToneLibrary::DefaultRingtone);
}

// Runs every test once per emulated kind. The kind's name becomes part of the test name, so gtest
// needs it to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Emulated, ToneList, ::testing::ValuesIn(EmulatedTestPhone::kinds()),
                         [](const ::testing::TestParamInfo<TestPhoneKind>& kind) { return kind.param.name; });
