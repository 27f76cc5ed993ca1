/*
 * Puts small JSON manifests into temporary folders and checks what ToneBackup::readManifests makes
 * of them, then what writeManifest leaves on disk. Reading yields a map from a tone's file name to
 * its name, kind and optional length, with unusable entries left out. The last test joins the two
 * halves by reading back what it wrote. The tests share no state, as each works in a QTemporaryDir
 * that is removed when it goes out of scope.
 */
#include "app/workflow/ToneBackup.h"
#include "ringtones/ToneKind.h"
#include "tests/support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What a folder's manifests say, whatever a hand or another program wrote into them.
TEST(ToneBackup, ManifestsAreReadOnlyAsFarAsTheyMakeSense)
{
    // Rows with found false leave the last three fields empty, as they aren't compared then.
    struct Case {
        const char* name;
        const char* manifest; // written as tones.json
        const char* file;     // the entry looked up
        bool found;
        const char* toneName;
        ToneKind kind;
        // A manifest gives seconds and the map milliseconds: 1.5 becomes 1500. nullopt means no
        // usable length was given.
        std::optional<qint64> lengthMs;
    };
    // A bad file or name costs the whole entry. A missing or unknown kind reads as a ringtone and
    // a negative or textual length as none, and the entry still counts.
    const Case cases[] = {
        {"whole", R"({"tones": [{"file": "a.m4r", "name": "A", "kind": "alert tone", "length": 1.5}]})", "a.m4r", true,
         "A", ToneKind::AlertTone, 1500},
        {"a ringtone without length", R"({"tones": [{"file": "a.m4r", "name": "A", "kind": "ringtone"}]})", "a.m4r",
         true, "A", ToneKind::Ringtone, std::nullopt},
        {"an unknown kind", R"({"tones": [{"file": "a.m4r", "name": "A", "kind": "chime"}]})", "a.m4r", true, "A",
         ToneKind::Ringtone, std::nullopt},
        {"a length that isn't one", R"({"tones": [{"file": "a.m4r", "name": "A", "length": -3}]})", "a.m4r", true, "A",
         ToneKind::Ringtone, std::nullopt},
        {"a length as text", R"({"tones": [{"file": "a.m4r", "name": "A", "length": "2"}]})", "a.m4r", true, "A",
         ToneKind::Ringtone, std::nullopt},
        {"a path for a file", R"({"tones": [{"file": "../a.m4r", "name": "A"}]})", "../a.m4r", false, "", {}, {}},
        {"no name", R"({"tones": [{"file": "a.m4r"}]})", "a.m4r", false, "", {}, {}},
        {"a number for a name", R"({"tones": [{"file": "a.m4r", "name": 7}]})", "a.m4r", false, "", {}, {}},
        {"not JSON", "tones: a.m4r", "a.m4r", false, "", {}, {}},
        {"a list on top", R"([{"file": "a.m4r", "name": "A"}])", "a.m4r", false, "", {}, {}},
        {"tones not a list", R"({"tones": {"file": "a.m4r", "name": "A"}})", "a.m4r", false, "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(fixtures::writeFile(folder.filePath("tones.json"), c.manifest));
        const QMap<QString, ToneBackup::Tone> tones = ToneBackup::readManifests(folder.path());
        ASSERT_EQ(tones.contains(c.file), c.found);
        // An entry turned down mustn't turn up under another key either, such as a.m4r for
        // ../a.m4r.
        if (!c.found) {
            EXPECT_TRUE(tones.isEmpty());
            continue;
        }
        const ToneBackup::Tone& tone = tones[c.file];
        EXPECT_EQ(tone.name, c.toneName);
        EXPECT_EQ(tone.kind, c.kind);
        EXPECT_EQ(tone.lengthMs, c.lengthMs);
    }
}

TEST(ToneBackup, EveryManifestOfTheFolderCountsAndOnlyThose)
{
    QTemporaryDir folder;
    ASSERT_TRUE(fixtures::writeFile(folder.filePath("tones.json"), R"({"tones": [{"file": "a.m4r", "name": "A"}]})"));
    ASSERT_TRUE(fixtures::writeFile(folder.filePath("tones_0.json"), R"({"tones": [{"file": "b.m4r", "name": "B"}]})"));
    ASSERT_TRUE(fixtures::writeFile(folder.filePath("other.json"), R"({"tones": [{"file": "c.m4r", "name": "C"}]})"));
    QByteArray huge = R"({"tones": [{"file": "d.m4r", "name": "D"}]})";
    // The padding is 5,242,880 spaces, which JSON allows after the value, so d.m4r can be missing
    // only because of the file's size.
    huge.append(QByteArray(5 << 20, ' '));
    ASSERT_TRUE(fixtures::writeFile(folder.filePath("tones_1.json"), huge));
    // QMap keeps its keys sorted, so the order in which the manifests are read doesn't matter
    // here.
    EXPECT_EQ(ToneBackup::readManifests(folder.path()).keys(), (QStringList{"a.m4r", "b.m4r"}));
}

// A manifest goes to the first free name: one already there, or a link planted at the name, stays as it is.
TEST(ToneBackup, AManifestIsWrittenBesideWhatStandsAtItsNameAndReadsBack)
{
    QTemporaryDir folder;
    const QString target = folder.filePath("elsewhere.txt");
    ASSERT_TRUE(fixtures::writeFile(target, "keep"));
    // Writing through the link would change elsewhere.txt, which the check for "keep" would show.
    ASSERT_TRUE(QFile::link(target, folder.filePath("tones.json")));
    const QList<ToneBackup::Tone> tones = {{"Bell.m4r", "Morning Bell", ToneKind::Ringtone, 12345},
                                           {"Chime.m4r", "Chime", ToneKind::AlertTone, std::nullopt}};
    QString why;
    const QString written = ToneBackup::writeManifest(folder.path(), tones, &why);
    EXPECT_EQ(written, folder.filePath("tones_0.json")) << why.toStdString();
    EXPECT_EQ(fixtures::readFile(target), "keep");
    // The three are elsewhere.txt, the link and tones_0.json; QDir::Hidden makes a leftover with a
    // dot name count too.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Hidden | QDir::Files).size(), 3) << "a part file was left";
    ASSERT_TRUE(QFile::remove(folder.filePath("tones.json")));
    const QMap<QString, ToneBackup::Tone> read = ToneBackup::readManifests(folder.path());
    ASSERT_EQ(read.keys(), (QStringList{"Bell.m4r", "Chime.m4r"}));
    EXPECT_EQ(read["Bell.m4r"].name, "Morning Bell");
    EXPECT_EQ(read["Bell.m4r"].lengthMs, 12345);
    EXPECT_EQ(read["Chime.m4r"].kind, ToneKind::AlertTone);
    EXPECT_EQ(read["Chime.m4r"].lengthMs, std::nullopt);

    // In a folder that doesn't exist the write gives an empty name and puts a reason in why.
    EXPECT_EQ(ToneBackup::writeManifest(folder.filePath("missing/deeper"), tones, &why), QString());
    EXPECT_FALSE(why.isEmpty());
}

} // namespace
