/*
 * Runs the same ringtone tests against each kind of phone the test parameter gives. A test
 * prepares the phone's folder and index through lib(), acts through controller(), and then reads
 * the files behind the phone, so the controller's answer is held against what was really left
 * there. The index, Ringtones.plist, lists entries by file name under its Ringtones key, while the
 * sounds lie in a folder of their own, and much of the testing is about keeping the two in step.
 * Tests that expect a certain GUID or PID queue the random numbers before the upload. The failure
 * tests strike at one call to the phone, then at the next, until the operation finishes before the
 * fault is due.
 */
#include "tests/ringtones/RingtoneContract.h"

#include "platform/kit/PropertyList.h"
#include "tests/support/FaultyPhone.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PrintTo.h"

#include "platform/mobiledevice/MobileDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace {

// What an upload makes of the queued random number 0x2000: sixteen hex digits with leading zeros.
const QString kFirstGuid = QStringLiteral("0000000000002000");

// Test bytes, not real audio. The values run 3, 10, 17 and so on, wrapping at 256, so bytes that
// are lost or moved change the content, and different sizes tell two files apart.
QByteArray tone(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// A missing file and an empty one both give an empty array, so tests check existence separately
// where that matters.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are included, so a left-over whose name begins with a dot is seen too.
QStringList workingFiles(iphoneController& controller)
{
    return QDir(controller.workingFolder()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// GoogleTest puts this into the test's name, so the kinds need distinct names made of letters,
// digits and underscores.
std::string ringtoneKindName(const ::testing::TestParamInfo<TestPhoneKind>& info)
{
    return info.param.name;
}

TEST_P(RingtoneContract, UploadIntoAnEmptyPhoneMakesFolderFileAndEntry)
{
    ASSERT_FALSE(lib().hasRingtoneFolder());
    const QString song = lib().makeLocal(QStringLiteral("song.m4a"), tone(3000));
    // Numbers are drawn in this order: the GUID first, then the PID, which is half of what was
    // drawn, so 154 gives 77.
    lib().queueRandom({0x2000, 2 * 77});
    // The title has no effect: the entry checked below is named after the file.
    EXPECT_TRUE(controller().upSong(song, QStringLiteral("ignored title")));
    EXPECT_EQ(fileBytes(lib().ringtoneFile(QStringLiteral("song.m4r"))), tone(3000));
    // The whole index is compared, so an extra key would fail as well as a missing one.
    EXPECT_EQ(lib().readIndex()->toMap(), indexOf({{QStringLiteral("song.m4r"), madeEntry(kFirstGuid, "song", 77)}}));
    EXPECT_TRUE(workingFiles(controller()).isEmpty());
}

TEST_P(RingtoneContract, UploadKeepsEntriesWholeAndDropsOtherTopLevelKeysOfABinaryIndex)
{
    // This entry carries more than the helper gives it. Its PID doesn't fit in 32 bits, so a
    // number cut short on the way through the index would show.
    QVariantMap old = entry(kFirstGuid, QStringLiteral("Old"));
    old.insert(QStringLiteral("Protected Content"), false);
    old.insert(QStringLiteral("PID"), qint64(123456789012));
    const QVariantMap top{{QStringLiteral("Ringtones"), QVariantMap{{QStringLiteral("old.m4r"), old}}},
                          {QStringLiteral("Version"), qint64(3)}};
    ASSERT_TRUE(lib().writeIndex(top, true));
    ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("old.m4r"), tone(10)));
    // The first GUID drawn is taken, and so is the first PID.
    lib().queueRandom({0x2000, 0x2006, 2 * qint64(123456789012), 2 * 5});
    EXPECT_TRUE(controller().upSong(lib().makeLocal(QStringLiteral("new.m4a"), tone(20)), {}));
    // The draws go like this: 0x2000 is the old entry's GUID, so 0x2006 is taken; then half of the
    // third number is the old PID, so the fourth gives 5. Version is left out here because an
    // upload keeps nothing but Ringtones at the top level.
    const QVariantMap expected =
        indexOf({{QStringLiteral("old.m4r"), old},
                 {QStringLiteral("new.m4r"), madeEntry(QStringLiteral("0000000000002006"), "new", 5)}});
    EXPECT_EQ(lib().readIndex()->toMap(), expected);
}

TEST_P(RingtoneContract, UploadCasesThatEndWithoutSendingAnything)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> index; // nullopt: no index on the phone
    };
    // An index that is there but empty is treated as damaged, not as missing. Taking it for
    // missing would let the upload write a new index over it.
    const Case cases[] = {
        {"empty index file", QByteArray()},
        {"unreadable index", QByteArray("this is no property list")},
        {"index that is not a dictionary", PropertyList::toXml(QVariantList{1, 2})},
        {"index without Ringtones", PropertyList::toXml(QVariantMap{{QStringLiteral("Other"), QVariantMap()}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(lib().writeIndexBytes(*c.index));
        EXPECT_FALSE(controller().upSong(lib().makeLocal(QStringLiteral("song.m4a"), tone(100)), {}));
        // Compared byte by byte, since most of these can't be read as an index at all.
        EXPECT_EQ(fileBytes(lib().phone().localPath(QStringLiteral("/iTunes_Control/iTunes/Ringtones.plist"))),
                  *c.index);
        EXPECT_FALSE(QFileInfo::exists(lib().ringtoneFile(QStringLiteral("song.m4r"))));
        EXPECT_TRUE(workingFiles(controller()).isEmpty());
    }
}

TEST_P(RingtoneContract, PhoneWithoutIndexGetsOneWithJustTheNewEntry)
{
    // Just the sound folder is made. Without an index the upload starts a new one, unlike with the
    // damaged ones above.
    ASSERT_TRUE(QDir().mkpath(lib().phone().localPath(QStringLiteral("/iTunes_Control/Ringtones"))));
    lib().queueRandom({0x2000, 2 * 9});
    EXPECT_TRUE(controller().upSong(lib().makeLocal(QStringLiteral("a b.m4a"), tone(10)), {}));
    EXPECT_EQ(lib().ringtonesOnPhone(), (QVariantMap{{QStringLiteral("a b.m4r"), madeEntry(kFirstGuid, "a b", 9)}}));
}

TEST_P(RingtoneContract, SameNameAgainGetsTheNextFreeNameAndKeepsTheFirst)
{
    const QString song = lib().makeLocal(QStringLiteral("song.m4a"), tone(10));
    QString used;
    lib().queueRandom({0x2000, 2});
    ASSERT_TRUE(controller().upSong(song, {}, nullptr, &used));
    EXPECT_EQ(used, QStringLiteral("song"));
    // Same path with other content, so the two uploads can be told apart on the phone by their 10
    // and 99 bytes.
    lib().makeLocal(QStringLiteral("song.m4a"), tone(99));
    // 0x2000 now belongs to the first song, so the draw goes on to 0x2002, and 4 gives PID 2.
    lib().queueRandom({0x2000, 0x2002, 4});
    ASSERT_TRUE(controller().upSong(song, {}, nullptr, &used));
    EXPECT_EQ(used, QStringLiteral("song_0"));
    // A file without an entry holds its name as well.
    ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("song_1.m4r"), tone(3)));
    lib().queueRandom({0x2003, 6});
    // song and song_0 are taken by entries and song_1 by the bare file, so the next free name is
    // song_2.
    ASSERT_TRUE(controller().upSong(song, {}, nullptr, &used));
    EXPECT_EQ(used, QStringLiteral("song_2"));
    EXPECT_EQ(
        lib().ringtonesOnPhone(),
        (QVariantMap{{QStringLiteral("song.m4r"), madeEntry(kFirstGuid, "song", 1)},
                     {QStringLiteral("song_0.m4r"), madeEntry(QStringLiteral("0000000000002002"), "song_0", 2)},
                     {QStringLiteral("song_2.m4r"), madeEntry(QStringLiteral("0000000000002003"), "song_2", 3)}}));
    EXPECT_EQ(fileBytes(lib().ringtoneFile(QStringLiteral("song.m4r"))), tone(10));
    EXPECT_EQ(fileBytes(lib().ringtoneFile(QStringLiteral("song_0.m4r"))), tone(99));
    // The file without an entry is neither replaced nor given one.
    EXPECT_EQ(fileBytes(lib().ringtoneFile(QStringLiteral("song_1.m4r"))), tone(3));
}

TEST_P(RingtoneContract, EmptyLocalFileSendsNeitherFileNorIndex)
{
    const QVariantMap before = indexOf({{QStringLiteral("x.m4r"), entry(kFirstGuid, "x")}});
    ASSERT_TRUE(lib().writeIndex(before));
    ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("x.m4r"), tone(5)));
    // Standard output is caught to make sure that a refused upload prints nothing there.
    testing::internal::CaptureStdout();
    PhoneError error;
    EXPECT_FALSE(controller().upSong(lib().makeLocal(QStringLiteral("empty.m4a"), {}), {}, &error));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The cause matters as well as the refusal: an empty source counts as a failed transfer.
    EXPECT_EQ(error.cause, PhoneError::Cause::TransferFailed) << error.text.toStdString();
    EXPECT_EQ(lib().readIndex()->toMap(), before);
    EXPECT_FALSE(QFileInfo::exists(lib().ringtoneFile(QStringLiteral("empty.m4r"))));
}

TEST_P(RingtoneContract, UnsafeUploadNamesAreRefusedBeforeTheyReachThePhone)
{
    // Without the .m4a ending these leave two dots and an empty name, which would point at a
    // folder instead of a file.
    for (const QString& file : {QStringLiteral("...m4a"), QStringLiteral(".m4a")}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(controller().upSong(lib().makeLocal(file, tone(10)), {}));
    }
    const QString longName = QString(1000, QLatin1Char('n')) + QStringLiteral(".m4a");
    // No such local file is made, as 1000 characters are more than common file systems allow in a
    // name. Just the path is handed over.
    EXPECT_FALSE(controller().upSong(QStringLiteral("/tmp/") + longName, {}));
    // The folder is made by an upload to an empty phone, so its absence shows that the refusals
    // came before anything was written.
    EXPECT_FALSE(lib().hasRingtoneFolder());
}

TEST_P(RingtoneContract, ListRenameAndRemoveTheirCases)
{
    const QString bell = QStringLiteral("0000000000002000");
    ASSERT_TRUE(lib().writeIndex(indexOf({{QStringLiteral("song.m4r"), entry(bell, "song")}})));
    ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("song.m4r"), tone(10)));

    const std::optional<QVariantMap> listed = controller().ringtonesName();
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->keys(), QStringList{QStringLiteral("song.m4r")});

    // Changes the Name inside the entry. The key stays song.m4r, so the file keeps its name.
    EXPECT_TRUE(controller().renameRingtone(QStringLiteral("Bell"), bell));
    EXPECT_EQ(lib().ringtonesOnPhone().value("song.m4r").toMap().value("Name"), QVariant(QStringLiteral("Bell")));
    // An empty name is allowed and stored as an empty string.
    EXPECT_TRUE(controller().renameRingtone(QString(), bell));
    EXPECT_EQ(lib().ringtonesOnPhone().value("song.m4r").toMap().value("Name"), QVariant(QString()));
    // A GUID that nothing carries: NO, and the index stays as it was.
    const QByteArray unchanged =
        fileBytes(lib().phone().localPath(QStringLiteral("/iTunes_Control/iTunes/Ringtones.plist")));
    // The raw bytes are compared around this call, so even a rewrite with the same content in
    // another layout would be noticed.
    EXPECT_FALSE(controller().renameRingtone(QStringLiteral("Nobody"), QStringLiteral("0000000000009999")));
    EXPECT_EQ(fileBytes(lib().phone().localPath(QStringLiteral("/iTunes_Control/iTunes/Ringtones.plist"))), unchanged);
    EXPECT_EQ(lib().ringtonesOnPhone().value("song.m4r").toMap().value("Name"), QVariant(QString()));

    EXPECT_FALSE(controller().removeRingtone(QStringLiteral("0000000000009999")));
    EXPECT_EQ(lib().ringtonesOnPhone().keys(), QStringList{QStringLiteral("song.m4r")});
    // Takes both the entry and the file.
    EXPECT_TRUE(controller().removeRingtone(bell));
    EXPECT_TRUE(lib().ringtonesOnPhone().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(lib().ringtoneFile(QStringLiteral("song.m4r"))));
    // An empty map means that the list was read and holds nothing, while an empty optional would
    // mean that reading failed.
    EXPECT_EQ(controller().ringtonesName(), std::optional<QVariantMap>(QVariantMap()));
}

TEST_P(RingtoneContract, WithoutARingtoneFolderTheListIsEmptyAndOnlyRenameWorks)
{
    const QString guid = QStringLiteral("0000000000002000");
    // The index has an entry, but the sound folder doesn't exist.
    ASSERT_TRUE(lib().writeIndex(indexOf({{QStringLiteral("song.m4r"), entry(guid, "song")}})));
    PhoneError error;
    // The missing folder outweighs the entry in the index: the list is empty, and that is not an
    // error.
    EXPECT_EQ(controller().ringtonesName(&error), std::optional<QVariantMap>(QVariantMap()));
    EXPECT_FALSE(error);
    EXPECT_FALSE(controller().removeRingtone(guid));
    // Renaming works on the index alone, so it doesn't need the folder.
    EXPECT_TRUE(controller().renameRingtone(QStringLiteral("Bell"), guid));
    EXPECT_EQ(lib().ringtonesOnPhone().value("song.m4r").toMap().value("Name"), QVariant(QStringLiteral("Bell")));
}

TEST_P(RingtoneContract, RemoveRefusesKeysThatLeaveTheRingtoneFolder)
{
    ASSERT_TRUE(QDir().mkpath(lib().phone().localPath(QStringLiteral("/iTunes_Control/Ringtones"))));
    // Two levels up from the sound folder is the phone's root, so this makes /x, a real file that
    // a careless removal could delete.
    ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("../../x"), tone(3)));
    ASSERT_TRUE(QFileInfo::exists(lib().phone().localPath(QStringLiteral("/x"))));
    const QString guid = QStringLiteral("0000000000002000");
    // The keys name a file outside the folder, its parent, and twice the folder itself.
    for (const QString& key : {QStringLiteral("../../x"), QStringLiteral(".."), QStringLiteral("."), QString()}) {
        SCOPED_TRACE(key.toStdString());
        const QVariantMap index = indexOf({{key, entry(guid, "bad")}});
        ASSERT_TRUE(lib().writeIndex(index));
        EXPECT_FALSE(controller().removeRingtone(guid));
        // A refused removal must leave the entry in place too, not just the file it points at.
        EXPECT_EQ(lib().readIndex()->toMap(), index);
    }
    EXPECT_TRUE(QFileInfo::exists(lib().phone().localPath(QStringLiteral("/x"))));
    EXPECT_TRUE(lib().hasRingtoneFolder());
}

TEST_P(RingtoneContract, UploadOnAWorkerRacingARenameKeepsBothChanges)
{
    const QString guid = QStringLiteral("0000000000002000");
    ASSERT_TRUE(lib().writeIndex(indexOf({{QStringLiteral("old.m4r"), entry(guid, "old")}})));
    ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("old.m4r"), tone(10)));
    // 262144 bytes, so the upload takes long enough for the rename to fall into it.
    const QString song = lib().makeLocal(QStringLiteral("new.m4a"), tone(1 << 18));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        bool uploaded = false;
        // The result is written on the worker and read after the join, so it needs no lock of its
        // own.
        std::thread conversion([&] { uploaded = controller().upSong(song, {}); });
        // Both operations read the index, change it and write it back. If they overlapped, the
        // later write would undo the earlier change.
        const bool renamed = controller().renameRingtone(QStringLiteral("Renamed %1").arg(round), guid);
        conversion.join();
        EXPECT_TRUE(uploaded);
        EXPECT_TRUE(renamed);
        const QVariantMap ringtones = lib().ringtonesOnPhone();
        // The first round adds new.m4r. Later rounds find that name taken, so there this checks
        // that the entry outlives the further changes.
        EXPECT_TRUE(ringtones.contains(QStringLiteral("new.m4r")));
        EXPECT_EQ(ringtones.value("old.m4r").toMap().value("Name"), QVariant(QStringLiteral("Renamed %1").arg(round)));
    }
}

TEST_P(RingtoneContract, WorkingCopiesLiveInAPrivateFolder)
{
    const QString folder = controller().workingFolder();
    ASSERT_FALSE(folder.isEmpty());
    // The braces zero the struct before stat fills it in.
    struct stat info {
    };
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
    // Only the owner may list or open anything in the folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The shared temporary folder itself would not do, as other programs use it too.
    EXPECT_NE(QDir(folder).absolutePath(), QDir::tempPath());
    ASSERT_TRUE(lib().writeIndex(indexOf({{QStringLiteral("y.m4r"), entry(QStringLiteral("y"), "y")}})));
    ASSERT_TRUE(QDir().mkpath(lib().phone().localPath(QStringLiteral("/iTunes_Control/Ringtones"))));
    ASSERT_TRUE(controller().renameRingtone(QStringLiteral("x"), QStringLiteral("y")));
    // A rename leaves these two files behind, while a finished upload empties the folder, as the
    // first test checks.
    EXPECT_EQ(workingFiles(controller()), (QStringList{QStringLiteral("1.plist"), QStringLiteral("Ringtones.plist")}));
}

namespace {

// Pairs an operation with a look at the phone afterwards: run gives the controller's own answer,
// done tells whether the change is really there.
struct Transient {
    const char* name;
    std::function<bool(iphoneController&, RingtoneLibrary&)> run;
    // With YES, what the phone must show afterwards.
    std::function<bool(RingtoneLibrary&)> done;
};

} // namespace

TEST_P(RingtoneContract, ATransientFailureAtAnyCallLeavesTheIndexWholeAndNeverAFalseYes)
{
    const QString oldGuid = kFirstGuid;
    const QString keepGuid = QStringLiteral("0000000000002005");
    // The operations work on old.m4r, while keep.m4r is a bystander that has to come through each
    // failure unchanged.
    const QVariantMap index = indexOf(
        {{QStringLiteral("old.m4r"), entry(oldGuid, "old")}, {QStringLiteral("keep.m4r"), entry(keepGuid, "keep")}});
    const QString song = lib().makeLocal(QStringLiteral("new.m4a"), tone(700));
    // Wraps the backend in use, so calls still reach the phone except for the one told to fail.
    auto faulty = std::make_shared<FaultyPhone>(MobileDevice::backend(), std::function<void()>());
    MobileDevice::setBackend(faulty);
    const Transient ops[] = {
        {"upload", [&](iphoneController& c, RingtoneLibrary&) { return c.upSong(song, {}); },
         [](RingtoneLibrary& l) {
             return l.ringtonesOnPhone().contains(QStringLiteral("new.m4r")) &&
                    fileBytes(l.ringtoneFile(QStringLiteral("new.m4r"))) == tone(700);
         }},
        {"rename",
         [&](iphoneController& c, RingtoneLibrary&) { return c.renameRingtone(QStringLiteral("Bell"), oldGuid); },
         [](RingtoneLibrary& l) {
             return l.ringtonesOnPhone().value(QStringLiteral("old.m4r")).toMap().value("Name") ==
                    QStringLiteral("Bell");
         }},
        {"remove", [&](iphoneController& c, RingtoneLibrary&) { return c.removeRingtone(oldGuid); },
         [](RingtoneLibrary& l) {
             return !l.ringtonesOnPhone().contains(QStringLiteral("old.m4r")) &&
                    !QFileInfo::exists(l.ringtoneFile(QStringLiteral("old.m4r")));
         }},
    };
    for (const Transient& op : ops) {
        bool fired = true;
        // Moves the failure one call further each time and ends after a run that made fewer calls
        // than that. If an operation makes 12 calls, the 13th round runs without a failure and is
        // the last.
        for (int call = 1; fired; ++call) {
            SCOPED_TRACE(std::string(op.name) + " failing call " + std::to_string(call));
            // The round before may have succeeded, so the index and the files are put back first,
            // and the uploaded file is removed.
            ASSERT_TRUE(lib().writeIndex(index));
            ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("old.m4r"), tone(10)));
            ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("keep.m4r"), tone(11)));
            QFile::remove(lib().ringtoneFile(QStringLiteral("new.m4r")));
            faulty->clearRecords();
            faulty->failAtCall(call);
            const bool yes = op.run(controller(), lib());
            // Read before the fault is switched off: it tells whether the operation got as far as
            // the chosen call.
            fired = faulty->callCount() >= call;
            faulty->failAtCall(0);
            const std::optional<QVariant> after = lib().readIndex();
            // The index must still be there and readable, wherever the failure struck.
            ASSERT_TRUE(after);
            const QVariantMap ringtones = after->toMap().value(QStringLiteral("Ringtones")).toMap();
            EXPECT_EQ(ringtones.value(QStringLiteral("keep.m4r")), QVariant(entry(keepGuid, "keep")));
            // An entry without its file is not allowed. The reverse, a file without an entry, is
            // not checked here.
            for (auto it = ringtones.begin(); it != ringtones.end(); ++it)
                EXPECT_TRUE(QFileInfo::exists(lib().ringtoneFile(it.key()))) << it.key().toStdString();
            // Checked in one direction: a yes must be true, but a no may still go with a finished
            // change, when the failure came after it.
            if (yes) {
                EXPECT_TRUE(op.done(lib()));
            }
            // A rename or removal that isn't complete must have changed nothing. A removal that
            // dropped the entry but left the file fails here as well.
            if (!op.done(lib()) && QString::fromLatin1(op.name) != QStringLiteral("upload")) {
                EXPECT_EQ(ringtones.value(QStringLiteral("old.m4r")), QVariant(entry(oldGuid, "old")));
            }
        }
    }
}

// However late a stop comes, the upload either finished whole or left the phone as it was.
TEST_P(RingtoneContract, AStopBeforeAnyCallOfAnUploadLeavesThePhoneAsItWasOrTheUploadWhole)
{
    const QVariantMap index = indexOf({{QStringLiteral("old.m4r"), entry(kFirstGuid, "old")}});
    const QString song = lib().makeLocal(QStringLiteral("new.m4a"), tone(700));
    auto faulty = std::make_shared<FaultyPhone>(MobileDevice::backend(), std::function<void()>());
    MobileDevice::setBackend(faulty);
    const QString ringtones = lib().phone().localPath(QStringLiteral("/iTunes_Control/Ringtones"));
    bool reached = true;
    // Starts at 0, where the stop is asked for before the first call to the phone.
    for (int call = 0; reached; ++call) {
        SCOPED_TRACE("stopped at call " + std::to_string(call));
        ASSERT_TRUE(lib().writeIndex(index));
        ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("old.m4r"), tone(10)));
        QFile::remove(lib().ringtoneFile(QStringLiteral("new.m4r")));
        faulty->clearRecords();
        PhoneError error;
        // The upload asks this function whether to stop. It says yes once the phone has had the
        // given number of calls.
        const bool yes = controller().upSong(song, {}, &error, nullptr, [&] { return faulty->callCount() >= call; });
        // False once the whole upload needs fewer calls than the threshold, so it ran without
        // being stopped and the loop can end.
        reached = faulty->callCount() >= call;
        const QVariantMap after = lib().ringtonesOnPhone();
        // A stop may come too late to matter. Then the answer is yes and the upload has to be
        // complete.
        if (yes) {
            EXPECT_TRUE(after.contains(QStringLiteral("new.m4r")));
            EXPECT_EQ(fileBytes(lib().ringtoneFile(QStringLiteral("new.m4r"))), tone(700));
            continue;
        }
        EXPECT_EQ(error.cause, PhoneError::Cause::Cancelled) << error.text.toStdString();
        EXPECT_EQ(after, index.value(QStringLiteral("Ringtones")).toMap());
        // Hidden files are listed too, so a partly sent file under a dotted name would show.
        EXPECT_EQ(QDir(ringtones).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.m4r")});
    }
}

TEST_P(RingtoneContract, AnUploadSweepsOurLeftOverPartialFilesAndNothingElse)
{
    ASSERT_TRUE(QDir().mkpath(lib().phone().localPath(QStringLiteral("/iTunes_Control/Ringtones"))));
    ASSERT_TRUE(QDir().mkpath(lib().phone().localPath(QStringLiteral("/iTunes_Control/iTunes"))));
    // Left-overs can lie in either folder, as both sounds and the index are sent there. The sweep
    // knows them by the prefix with partial in it, followed by a number and eight hex digits.
    const QStringList ours = {QStringLiteral("/iTunes_Control/Ringtones/.brevallo-partial-999999-0badf00d"),
                              QStringLiteral("/iTunes_Control/iTunes/.brevallo-partial-1-deadbeef")};
    // Near misses: one merely ends in partial, the other shares the start of our prefix but not
    // the rest.
    const QStringList theirs = {QStringLiteral("/iTunes_Control/Ringtones/other.m4r.partial"),
                                QStringLiteral("/iTunes_Control/iTunes/.brevallo-notes")};
    for (const QString& path : ours + theirs)
        ASSERT_TRUE(QFile(lib().phone().localPath(path)).open(QIODevice::WriteOnly));
    // The sweep is part of an ordinary upload, so no separate call is needed.
    ASSERT_TRUE(controller().upSong(lib().makeLocal(QStringLiteral("song.m4a"), tone(50)), {}));
    for (const QString& path : ours)
        EXPECT_FALSE(QFileInfo::exists(lib().phone().localPath(path))) << path.toStdString();
    for (const QString& path : theirs)
        EXPECT_TRUE(QFileInfo::exists(lib().phone().localPath(path))) << path.toStdString();
}

// However the link breaks during an upload, once the phone is back the next upload leaves no file of ours in no
// entry; another program's files stay, listed or not, and an answer that the phone contradicts says to look.
TEST_P(RingtoneContract, ALinkBrokenAnywhereInAnUploadLeavesNoFileInNoEntryAfterTheNextUpload)
{
    const QString theirGuid = QStringLiteral("00000000000020FF");
    const QVariantMap index = indexOf(
        {{QStringLiteral("old.m4r"), entry(kFirstGuid, "old")}, {QStringLiteral("ABCD.m4r"), entry(theirGuid, "A")}});
    const QString song = lib().makeLocal(QStringLiteral("new.m4a"), tone(700));
    const QString then = lib().makeLocal(QStringLiteral("then.m4a"), tone(300));
    const QString ringtones = lib().phone().localPath(QStringLiteral("/iTunes_Control/Ringtones"));
    const QString indexFolder = lib().phone().localPath(QStringLiteral("/iTunes_Control/iTunes"));
    // The entry list above names just ABCD.m4r. The last one has the name our upload would pick if
    // new.m4r were taken, so a matching name alone must not mark a file as ours.
    const QStringList theirs = {QStringLiteral("ABCD.m4r"), QStringLiteral("WXYZ.m4r"), QStringLiteral("new_0.m4r")};
    bool broke = true;
    for (int call = 1; broke; ++call) {
        SCOPED_TRACE("link broken at call " + std::to_string(call));
        // The round before leaves its uploads behind, so the sound folder starts afresh.
        ASSERT_TRUE(QDir(ringtones).removeRecursively());
        ASSERT_TRUE(lib().writeIndex(index));
        ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("old.m4r"), tone(10)));
        // Another program's files: one its entry lists, and two in no entry, one of them named as we would.
        for (const QString& file : theirs)
            ASSERT_TRUE(lib().putRingtoneFile(file, tone(20)));
        // Remembered so that the wait below sees the new mount and not the one from before the
        // break.
        const int mounts = lib().mounts;
        lib().phone().breakLinkAt(call);
        PhoneError error;
        const bool yes = controller().upSong(song, {}, &error);
        // The link is still up if the upload needed fewer calls than the chosen one. That ends the
        // loop.
        broke = !lib().phone().pluggedIn();
        lib().phone().breakLinkAt(0);
        if (broke) {
            lib().phone().plugIn();
            // Without this wait the second upload could start before the phone is usable again.
            ASSERT_TRUE(pumpUntil([&] { return lib().mounts > mounts; }));
        }
        const bool listed = lib().ringtonesOnPhone().contains(QStringLiteral("new.m4r"));
        // If the link broke after the index went over but before the answer came back, the entry
        // is listed although the upload says no. The error must then be Unconfirmed, since a plain
        // failure would be wrong.
        EXPECT_TRUE(yes || !listed || error.cause == PhoneError::Cause::Unconfirmed) << error.text.toStdString();
        EXPECT_TRUE(!yes || listed);

        // This second upload does the cleaning up. It has to succeed after a break at any call.
        ASSERT_TRUE(controller().upSong(then, {}, &error)) << error.text.toStdString();
        const QVariantMap after = lib().ringtonesOnPhone();
        QStringList unlisted;
        // Collects the files that no entry lists, hidden ones included.
        for (const QString& file : QDir(ringtones).entryList(QDir::Files | QDir::Hidden)) {
            if (!after.contains(file))
                unlisted << file;
        }
        unlisted.sort();
        // Just the other program's two may be left. A new.m4r that was sent before the break but
        // never got its entry has to be gone.
        EXPECT_EQ(unlisted, (QStringList{QStringLiteral("WXYZ.m4r"), QStringLiteral("new_0.m4r")}));
        // The cleaning must not go too far either: each listed file is still there.
        for (const QString& file : after.keys())
            EXPECT_TRUE(QFileInfo::exists(ringtones + QLatin1Char('/') + file)) << file.toStdString();
        EXPECT_EQ(after.value(QStringLiteral("ABCD.m4r")), QVariant(entry(theirGuid, "A")));
        EXPECT_TRUE(after.contains(QStringLiteral("old.m4r")));
        EXPECT_EQ(QDir(indexFolder).entryList({QStringLiteral(".brevallo-*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

TEST_P(RingtoneContract, SaveToComputerCopiesTheRingtoneUnderAFreeName)
{
    // Fixes just the GUID, which the save needs to find the ringtone. The PID isn't looked at
    // here.
    lib().queueRandom({0x2000});
    ASSERT_TRUE(controller().upSong(lib().makeLocal(QStringLiteral("song.m4a"), tone(1234)), {}));
    QTemporaryDir folder;
    QString saved;
    // Gives back the full path, with the name the file has on the phone.
    ASSERT_TRUE(controller().saveRingtone(kFirstGuid, folder.path(), &saved));
    EXPECT_EQ(saved, folder.filePath(QStringLiteral("song.m4r")));
    EXPECT_EQ(fileBytes(saved), tone(1234));
    ASSERT_TRUE(controller().saveRingtone(kFirstGuid, folder.path(), &saved));
    EXPECT_EQ(saved, folder.filePath(QStringLiteral("song_0.m4r"))) << "an existing file is never replaced";
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("song.m4r"))), tone(1234));
    PhoneError error;
    // No entry has this GUID. The save must fail with an error and leave nothing in the folder,
    // which still holds two files at the end.
    EXPECT_FALSE(controller().saveRingtone(QStringLiteral("0000000000009999"), folder.path(), &saved, &error));
    EXPECT_TRUE(error);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A link planted at the name, even one to nowhere, is never written through: the copy takes the next name.
TEST_P(RingtoneContract, SaveToComputerNeverWritesThroughALink)
{
    lib().queueRandom({0x2000});
    ASSERT_TRUE(controller().upSong(lib().makeLocal(QStringLiteral("song.m4a"), tone(1234)), {}));
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    // The target doesn't exist, so a check that follows links would take song.m4r for free, and
    // creating the file would then make victim in the other folder.
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(),
                        QFile::encodeName(folder.filePath(QStringLiteral("song.m4r"))).constData()),
              0);
    QString saved;
    ASSERT_TRUE(controller().saveRingtone(kFirstGuid, folder.path(), &saved));
    EXPECT_EQ(saved, folder.filePath(QStringLiteral("song_0.m4r")));
    EXPECT_EQ(fileBytes(saved), tone(1234));
    EXPECT_FALSE(QFileInfo::exists(victim));
    // The link itself is left as it was, neither replaced nor removed.
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("song.m4r"))).isSymLink());
    // Qt lists a link to nowhere only when System is given, so without it song.m4r would be
    // missing from this list.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
              (QStringList{QStringLiteral("song.m4r"), QStringLiteral("song_0.m4r")}));
}

TEST_P(RingtoneContract, SaveToComputerKeepsThePhonesNameInsideTheChosenFolder)
{
    ASSERT_TRUE(QDir().mkpath(lib().phone().localPath(QStringLiteral("/iTunes_Control/Ringtones"))));
    const QString guid = QStringLiteral("0000000000002000");
    struct Case {
        QString key;
        QStringList saved; // the names two saves make in the folder; empty: both refused
    };
    // The long key comes to 304 characters, over the usual limit of 255 bytes for a file name. The
    // last two are odd but allowed: a lone dot before the ending, and percent marks that
    // QString::arg would replace if the name were used as a pattern.
    const Case cases[] = {
        {QStringLiteral("../../x"), {}},
        {QStringLiteral(".."), {}},
        {QStringLiteral("."), {}},
        {QString(), {}},
        {QStringLiteral("/x"), {}},
        {QString(300, QLatin1Char('a')) + QStringLiteral(".m4r"), {}},
        {QStringLiteral("..m4r"), {QStringLiteral("..m4r"), QStringLiteral("._0.m4r")}},
        {QStringLiteral("%2%1.m4r"), {QStringLiteral("%2%1.m4r"), QStringLiteral("%2%1_0.m4r")}},
    };
    // Puts a real file at the phone's root, so the first case is refused for its name and not
    // because there is nothing to copy.
    ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("../../x"), tone(3)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // The chosen folder gets an empty parent of its own, so a copy that escaped by one level
        // would turn up beside it.
        QTemporaryDir parent;
        const QString folder = parent.filePath(QStringLiteral("chosen"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(lib().writeIndex(indexOf({{c.key, entry(guid, "bad")}})));
        if (!c.saved.isEmpty()) {
            ASSERT_TRUE(lib().putRingtoneFile(c.key, tone(5)));
        }
        // The second save finds the first one's file and has to take the numbered name.
        for (int i = 0; i < 2; ++i) {
            QString saved;
            EXPECT_EQ(controller().saveRingtone(guid, folder, &saved), !c.saved.isEmpty());
            if (!c.saved.isEmpty()) {
                EXPECT_EQ(saved, QDir(folder).filePath(c.saved[i]));
            }
        }
        EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("chosen")});
        // Both lists are sorted the same way before comparing, as the order in which a folder is
        // listed doesn't matter here.
        QStringList made = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        made.sort();
        QStringList expected = c.saved;
        expected.sort();
        EXPECT_EQ(made, expected);
    }
}

TEST_P(RingtoneContract, OnlyAMissingIndexCountsAsNoIndexYet)
{
    ASSERT_TRUE(QDir().mkpath(lib().phone().localPath(QStringLiteral("/iTunes_Control/Ringtones"))));
    PhoneError error;
    // No index yet means an empty list without an error.
    EXPECT_EQ(controller().ringtonesName(&error), std::optional<QVariantMap>(QVariantMap()));
    EXPECT_FALSE(error);
    // Well-formed, but Ringtones holds a string instead of a dictionary. That has to count as
    // unreadable, not as empty.
    ASSERT_TRUE(lib().writeIndexBytes("<plist version=\"1.0\"><dict><key>Ringtones</key><string/></dict></plist>"));
    EXPECT_FALSE(controller().ringtonesName(&error));
    EXPECT_EQ(error.cause, PhoneError::Cause::IndexUnreadable);
    // Upload, rename and removal get one shape here, so that the same checks run on all three.
    for (const auto& change : {std::function<bool(PhoneError*)>([&](PhoneError* e) {
                                   return controller().upSong(lib().makeLocal(QStringLiteral("a.m4a"), tone(5)), {}, e);
                               }),
                               std::function<bool(PhoneError*)>([&](PhoneError* e) {
                                   return controller().renameRingtone(QStringLiteral("x"), kFirstGuid, e);
                               }),
                               std::function<bool(PhoneError*)>(
                                   [&](PhoneError* e) { return controller().removeRingtone(kFirstGuid, e); })}) {
        PhoneError why;
        EXPECT_FALSE(change(&why));
        EXPECT_EQ(why.cause, PhoneError::Cause::IndexUnreadable);
    }
    // None of the three may repair or replace the damaged index: it stays as it was, byte for
    // byte.
    EXPECT_EQ(fileBytes(lib().phone().localPath(QStringLiteral("/iTunes_Control/iTunes/Ringtones.plist"))),
              QByteArray("<plist version=\"1.0\"><dict><key>Ringtones</key><string/></dict></plist>"));
}

TEST_P(RingtoneContract, AnUploadWritesTheEntryAsThePhoneReadsIt)
{
    struct Case {
        const char* name;
        ToneKind kind;
        double seconds;
    };
    const Case cases[] = {{"ringtone", ToneKind::Ringtone, 12.5}, {"alert tone", ToneKind::AlertTone, 2.25}};
    QSet<QString> guids;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This makes just the path and an empty file. Real audio is written over it next, because
        // the entry's Total Time needs something with a length.
        const QString song = lib().makeLocal(QStringLiteral("%1.m4a").arg(QString::fromLatin1(c.name)), {});
        ASSERT_TRUE(fixtures::makeTone(song, c.seconds, 44100, 2, {"-c:a", "aac"}));
        iphoneController::Installed installed;
        ASSERT_TRUE(controller().upSong(song, {}, c.kind, nullptr, &installed));
        EXPECT_EQ(installed.name, QString::fromLatin1(c.name));
        EXPECT_EQ(installed.kind, c.kind);
        EXPECT_TRUE(installed.reloadPosted);
        const QVariantMap made = lib().ringtonesOnPhone().value(installed.name + QStringLiteral(".m4r")).toMap();
        EXPECT_EQ(made.value("GUID").toString(), installed.guid);
        // Upper case and exactly sixteen digits, and the set makes sure that the two uploads don't
        // share one.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{16}$")).match(installed.guid).hasMatch());
        EXPECT_FALSE(guids.contains(installed.guid));
        guids.insert(installed.guid);
        EXPECT_EQ(made.value("Name"), QVariant(installed.name));
        // The file is measured instead of using the length asked for, since AAC works in whole
        // frames: 1024 samples at 44100 Hz are about 23 ms, which the 30 ms allowance covers.
        const qint64 probedMs = qRound64(fixtures::probeDuration(song) * 1000);
        // The type is checked too: milliseconds must be stored as an integer, not as a real
        // number.
        EXPECT_EQ(made.value("Total Time").typeId(), QMetaType::LongLong);
        EXPECT_NEAR(made.value("Total Time").toLongLong(), probedMs, 30);
        EXPECT_EQ(made.value("PID").typeId(), QMetaType::LongLong);
        EXPECT_GT(made.value("PID").toLongLong(), 0);
        EXPECT_EQ(made.value("Protected Content"), QVariant(false));
        // A plain ringtone has no such key, and looking it up gives an invalid QVariant, which
        // equals the empty one here.
        EXPECT_EQ(made.value("Media Kind"),
                  c.kind == ToneKind::AlertTone ? QVariant(QStringLiteral("tone")) : QVariant());
        // GUID, Name, Total Time, PID and Protected Content make five, and Media Kind is the sixth
        // for an alert tone.
        EXPECT_EQ(made.size(), c.kind == ToneKind::AlertTone ? 6 : 5);
    }
    // The notification behind reloadPosted must really have reached the phone.
    EXPECT_TRUE(lib().phone().notifications().contains(QStringLiteral("com.apple.itunesstored.RingtoneAdded")));
}

TEST_P(RingtoneContract, ListingKeepsEveryKeyAndSwitchingTheKindChangesOnlyThatKey)
{
    const QString indexPath = lib().phone().localPath(QStringLiteral("/iTunes_Control/iTunes/Ringtones.plist"));
    const QByteArray other = "<key>other.m4r</key><dict><key>GUID</key><string>OTHER</string>"
                             "<key>Name</key><string>Other</string><key>PID</key><integer>42</integer></dict>";
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                           "<key>Ringtones</key><dict>" +
                           other +
                           "<key>alarm.m4r</key><dict><key>GUID</key><string>ALARM</string>"
                           "<key>Name</key><string>Alarm</string><key>Total Time</key><integer>29000</integer>"
                           "<key>Media Kind</key><string>tone</string><key>Artist</key><string>Me</string>"
                           "<key>Purchased</key><false/></dict></dict></dict></plist>";
    ASSERT_TRUE(lib().writeIndexBytes(xml));
    ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("alarm.m4r"), tone(5)));
    const std::optional<QList<RingtoneEntry>> rows = controller().ringtoneEntries();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    // The second row, as it stands second in the file. Sorted by name it would come before
    // other.m4r.
    const RingtoneEntry& alarm = rows->at(1);
    EXPECT_EQ(alarm.fileName, QStringLiteral("alarm.m4r"));
    EXPECT_EQ(alarm.kind(), ToneKind::AlertTone);
    EXPECT_EQ(alarm.totalTimeMs(), std::optional<qint64>(29000));
    // Artist and Purchased are nothing an upload writes, yet they must come through with their
    // types.
    EXPECT_EQ(alarm.values, (QVariantMap{{"GUID", "ALARM"},
                                         {"Name", "Alarm"},
                                         {"Total Time", qint64(29000)},
                                         {"Media Kind", "tone"},
                                         {"Artist", "Me"},
                                         {"Purchased", false}}));
    // An entry without Media Kind counts as a ringtone.
    EXPECT_EQ(rows->at(0).kind(), ToneKind::Ringtone);
    EXPECT_EQ(controller().ringtonesName()->value(QStringLiteral("alarm.m4r")), QVariant(alarm.values));

    ASSERT_TRUE(controller().setToneKind(QStringLiteral("ALARM"), ToneKind::Ringtone));
    // The expected result is the old entry less that one key: switching to a ringtone removes the
    // key instead of writing another value.
    QVariantMap ringtone = alarm.values;
    ringtone.remove(QStringLiteral("Media Kind"));
    EXPECT_EQ(lib().ringtonesOnPhone().value(QStringLiteral("alarm.m4r")), QVariant(ringtone));
    EXPECT_EQ(lib().ringtonesOnPhone().value(QStringLiteral("other.m4r")),
              QVariant(QVariantMap{{"GUID", "OTHER"}, {"Name", "Other"}, {"PID", qint64(42)}}));
    ASSERT_TRUE(controller().setToneKind(QStringLiteral("ALARM"), ToneKind::AlertTone));
    EXPECT_EQ(controller().ringtoneEntries()->at(1).kind(), ToneKind::AlertTone);
    const QByteArray before = fixtures::readFile(indexPath);
    // An unknown GUID is refused without rewriting the file, which the byte comparison below
    // shows.
    EXPECT_FALSE(controller().setToneKind(QStringLiteral("NOBODY"), ToneKind::AlertTone));
    EXPECT_EQ(fixtures::readFile(indexPath), before);
}

TEST_P(RingtoneContract, RowsThatReadAlikeStaySeparateAndRemoveTakesOnlyTheOneAskedFor)
{
    // Written as raw text because a QVariantMap can't hold the key dup.m4r twice.
    const QString entryXml = QStringLiteral("<key>%1</key><dict><key>GUID</key><string>%2</string>"
                                            "<key>Name</key><string>%3</string></dict>");
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                           "<key>Ringtones</key><dict>" +
                           (entryXml.arg("a.m4r", "SHARED", "A") + entryXml.arg("b.m4r", "SHARED", "B") +
                            entryXml.arg("dup.m4r", "ONE", "Dup 1") + entryXml.arg("dup.m4r", "TWO", "Dup 2"))
                               .toUtf8() +
                           "</dict></dict></plist>";
    ASSERT_TRUE(lib().writeIndexBytes(xml));
    for (const char* file : {"a.m4r", "b.m4r", "dup.m4r"})
        ASSERT_TRUE(lib().putRingtoneFile(QString::fromLatin1(file), tone(5)));
    const std::optional<QList<RingtoneEntry>> rows = controller().ringtoneEntries();
    ASSERT_TRUE(rows);
    QStringList names;
    for (const RingtoneEntry& row : *rows)
        names << row.name();
    // Both rows under the doubled key appear, in file order. Reading through a map would have kept
    // one of them.
    EXPECT_EQ(names, (QStringList{"A", "B", "Dup 1", "Dup 2"}));
    // The file name can't tell these two apart, so each row carries a key of its own.
    EXPECT_NE(rows->at(2).key, rows->at(3).key);

    // Two rows have this GUID, so the row key decides which one goes.
    EXPECT_TRUE(controller().removeRingtone(QStringLiteral("SHARED"), rows->at(1).key));
    const std::optional<QList<RingtoneEntry>> after = controller().ringtoneEntries();
    ASSERT_TRUE(after);
    names.clear();
    for (const RingtoneEntry& row : *after)
        names << row.name();
    EXPECT_EQ(names, (QStringList{"A", "Dup 1", "Dup 2"}));
    EXPECT_TRUE(QFileInfo::exists(lib().ringtoneFile(QStringLiteral("a.m4r"))));
    EXPECT_FALSE(QFileInfo::exists(lib().ringtoneFile(QStringLiteral("b.m4r"))));
    // A row's key with another GUID than the one asked for is left alone.
    EXPECT_FALSE(controller().removeRingtone(QStringLiteral("ONE"), after->at(2).key));
    // The third row is the one with GUID TWO, so its key together with ONE fits no row and all
    // three stay.
    EXPECT_EQ(controller().ringtoneEntries()->size(), 3);
}

TEST_P(RingtoneContract, TheWrittenIndexStaysWellFormedXml)
{
    const QString indexPath = lib().phone().localPath(QStringLiteral("/iTunes_Control/iTunes/Ringtones.plist"));
    // The tool must also stay silent, because xmllint can print a warning and still exit with 0.
    const auto wellFormed = [&] {
        const fixtures::ToolResult lint = fixtures::runTool(QStringLiteral("xmllint"), {"--noout", indexPath});
        return lint.exitCode == 0 && lint.err.isEmpty();
    };
    iphoneController::Installed made;
    // The name holds characters that XML has to escape, and one beyond the 16-bit range, which
    // QString stores as two units.
    ASSERT_TRUE(controller().upSong(lib().makeLocal(QStringLiteral("Çà & <va> \"'🎵.m4a"), tone(10)), {},
                                    ToneKind::Ringtone, nullptr, &made));
    EXPECT_TRUE(wellFormed());
    // XML 1.0 doesn't allow U+FFFE and U+FFFF, and half a surrogate pair is no character at all. A
    // tab would be allowed in XML but is refused as well.
    const QString refused[] = {QStringLiteral("a\uFFFEb"), QStringLiteral("a\uFFFF"), QString(QChar(0xD800)),
                               QStringLiteral("x") + QChar(0xDC00), QStringLiteral("tab\there")};
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        PhoneError error;
        EXPECT_FALSE(controller().renameRingtone(name, made.guid, &error));
        EXPECT_EQ(error.cause, PhoneError::Cause::NameRefused);
        // Names taken from a file are held to the same rule, so they can't get into the index by
        // way of an upload.
        EXPECT_FALSE(controller().upSong(lib().makeLocal(name + QStringLiteral(".m4a"), tone(10)), {}, &error));
        EXPECT_TRUE(wellFormed());
    }
    // The name contains the text of an escape, so its ampersand has to be escaped again. Otherwise
    // it would read back as a bare ampersand, which the last check would catch.
    EXPECT_TRUE(controller().renameRingtone(QStringLiteral("Ünï \U0001F514 ]]> &amp;"), made.guid));
    EXPECT_TRUE(wellFormed());
    EXPECT_EQ(controller().ringtoneEntries()->at(0).name(), QStringLiteral("Ünï \U0001F514 ]]> &amp;"));
}
