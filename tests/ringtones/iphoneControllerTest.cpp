/*
 * Exercises a controller that uploads, renames, re-kinds, removes and lists ringtones on a phone,
 * where an index file lists the tones and a folder holds them. Most cases use a fixture that owns
 * a simulated phone inside a library object: the test arms a fault or clears the records, runs one
 * operation, then compares the answer with the index, files, calls and notifications left behind.
 * The recurring rule is that a failed change leaves the old index as it was. A few cases need real
 * threads, processes, file locks or special files. Tests that install a sleeper capturing their
 * locals replace it before those locals go.
 */
#include "tests/device/SimulatedTestPhone.h"
#include "tests/ringtones/RingtoneLibraryFixture.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PrintTo.h"

#include "device/PhoneSession.h"
#include "platform/kit/PropertyList.h"
#include "platform/kit/Sleep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

// The uploads below succeed with these bytes, so a tone needn't be decodable audio here; just its
// size varies.
QByteArray tone(int size)
{
    return QByteArray(size, 'r');
}

} // namespace

// Feeds the controller a fixed sequence of numbers and checks which one it settles on. A number
// whose text is already in use is dropped and the next one is drawn, so DEADBEEF in use gives
// 0000000000C0FFEE. The last row shows that the drawing has to give up at some point.
TEST(iphoneControllerGuid, SixteenUppercaseHexDigitsOfARandomNumberNotInUse)
{
    struct Case {
        const char* name;
        QStringList inUse;
        // Numbers handed out in this order; once they run out, the source keeps answering 5.
        std::vector<quint64> random;
        QString expected; // empty: none found
    };
    // 0x2000 must be padded with zeros to 16 digits. A lower-case entry in use still blocks the
    // same number, so that row goes on to 7. The short text 2001 blocks nothing, because it is
    // compared as a whole with 0000000000002001.
    const Case cases[] = {
        {"empty index", {}, {0x2000}, "0000000000002000"},
        {"all 64 bits", {}, {0xFEDCBA9876543210ULL}, "FEDCBA9876543210"},
        {"one in use is drawn again", {"00000000DEADBEEF"}, {0xDEADBEEF, 0xC0FFEE}, "0000000000C0FFEE"},
        {"case alone doesn't make it new", {"abcdef0123456789"}, {0xABCDEF0123456789ULL, 7}, "0000000000000007"},
        {"other forms block nothing else", {"0000000000002000", "2001"}, {0x2001}, "0000000000002001"},
        {"always one in use: none", {"0000000000000005"}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneSession session;
        iphoneController controller(session);
        size_t next = 0;
        // With an empty list each draw is 5, and the last row has 5 in use, so an unbounded search
        // would hang here.
        controller.setRandomSource([&]() -> quint64 { return next < c.random.size() ? c.random[next++] : 5; });
        // A null QString equals an empty one, so the last row accepts either as "none found".
        EXPECT_EQ(controller.randValue(c.inUse), c.expected);
    }
    PhoneSession session;
    iphoneController controller(session);
    QSet<QString> drawn;
    // This controller keeps its default source. Among 1000 random 64-bit numbers a repeat has odds
    // of about 3 in 10^14, so a failure means the numbers aren't spread over the full range.
    for (int i = 0; i < 1000; ++i)
        drawn.insert(controller.randValue(QStringList()));
    EXPECT_EQ(drawn.size(), 1000) << "the system's generator gives distinct numbers";
}

// Unlike the search for a new GUID, this comparison minds case.
TEST(iphoneControllerGuid, IsSameValueComparesWholeTexts)
{
    const QStringList values = {QStringLiteral("abc"), QStringLiteral("0000000000002000")};
    EXPECT_TRUE(iphoneController::isSameValue(values, QStringLiteral("abc")));
    EXPECT_FALSE(iphoneController::isSameValue(values, QStringLiteral("ABC")));
    // One digit shorter than the second entry and a prefix of it, so a prefix match would wrongly
    // say yes.
    EXPECT_FALSE(iphoneController::isSameValue(values, QStringLiteral("000000000000200")));
    // An empty list holds nothing, not even the empty text.
    EXPECT_FALSE(iphoneController::isSameValue({}, QString()));
}

// The session never gets a phone, so each operation has to report failure through its return
// value. The listing too must test false, which keeps "no phone" apart from a list without
// entries.
TEST(iphoneControllerNoPhone, EveryOperationFailsWithoutAnAttach)
{
    PhoneSession session;
    iphoneController controller(session);
    EXPECT_FALSE(controller.ringtonesName());
    EXPECT_FALSE(controller.renameRingtone(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_FALSE(controller.removeRingtone(QStringLiteral("b")));
    EXPECT_FALSE(controller.upSong(QStringLiteral("/tmp/none.m4a"), {}));
}

namespace {

// Cases that need the simulated phone's switches.
class iphoneControllerSimulated : public ::testing::Test
{
protected:
    // The phone's address is taken before the pointer moves into the library. Moving a unique_ptr
    // doesn't move the object it owns, so m_phone stays valid. A failed ASSERT here makes the test
    // body be skipped.
    void SetUp() override
    {
        auto phone = std::make_unique<SimulatedTestPhone>();
        m_phone = &phone->phone();
        m_library = std::make_unique<RingtoneLibrary>(std::move(phone));
        ASSERT_TRUE(m_library->ready());
    }
    // The phone goes with the library, so m_phone must not be used after this.
    void TearDown() override { m_library.reset(); }

    RingtoneLibrary& lib() { return *m_library; }
    iphoneController& controller() { return m_library->controller(); }
    FaultyPhone& phone() { return *m_phone; }

    std::unique_ptr<RingtoneLibrary> m_library;
    // Not owned: it points into the phone that m_library keeps.
    FaultyPhone* m_phone = nullptr;
};

} // namespace

// Without the folder there is nowhere to put the tone, so the upload must stop before it touches
// the index.
TEST_F(iphoneControllerSimulated, FolderThatCannotBeMadeEndsTheUploadAtOnce)
{
    phone().failCall(QStringLiteral("AFCDirectoryCreate"));
    // Drops the calls made while the fixture was set up, so the journal below belongs to the
    // upload alone.
    phone().clearRecords();
    EXPECT_FALSE(controller().upSong(lib().makeLocal(QStringLiteral("song.m4a"), tone(10)), {}));
    const QStringList journal = phone().journal();
    // The journal holds successful calls only, and filter() matches parts of a line, so this also
    // catches a temporary name that contains the index's name.
    EXPECT_EQ(journal.filter(QStringLiteral("Ringtones.plist")), QStringList());
    EXPECT_FALSE(lib().readIndex());
}

TEST_F(iphoneControllerSimulated, AnIndexThatCantBeOpenedIsNeverReplacedByAFreshOne)
{
    const QVariantMap index = indexOf({{QStringLiteral("old.m4r"), entry(QStringLiteral("0000000000002000"), "old")}});
    ASSERT_TRUE(lib().writeIndex(index));
    phone().failCall(QStringLiteral("AFCFileRefOpen"), 1);
    EXPECT_FALSE(controller().upSong(lib().makeLocal(QStringLiteral("song.m4a"), tone(10)), {}));
    EXPECT_EQ(lib().readIndex()->toMap(), index);
}

// Both changes must send the whole index back, and here that write fails. The old index has to
// survive, the error must name the failing call, and nothing may be printed.
TEST_F(iphoneControllerSimulated, RenameAndRemoveFailWhenTheIndexCannotBeSent)
{
    const QString guid = QStringLiteral("0000000000002000");
    const QVariantMap index = indexOf({{QStringLiteral("song.m4r"), entry(guid, "song")}});
    ASSERT_TRUE(lib().writeIndex(index));
    ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("song.m4r"), tone(4)));
    testing::internal::CaptureStdout();
    PhoneError renameError;
    PhoneError removeError;
    // The count of 1 is used up by the rename's write, so the fault is armed again for the
    // removal.
    phone().failCall(QStringLiteral("AFCFileRefWrite"), 1);
    EXPECT_FALSE(controller().renameRingtone(QStringLiteral("Bell"), guid, &renameError));
    phone().failCall(QStringLiteral("AFCFileRefWrite"), 1);
    EXPECT_FALSE(controller().removeRingtone(guid, &removeError));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (const PhoneError& error : {renameError, removeError}) {
        EXPECT_EQ(error.family, "afc");
        EXPECT_TRUE(error.text.contains("AFCFileRefWrite")) << error.text.toStdString();
    }
    EXPECT_EQ(lib().readIndex()->toMap(), index);
    // A removal may delete the file only once the index no longer lists it; deleting first would
    // leave an entry without a file.
    EXPECT_TRUE(QFileInfo::exists(lib().ringtoneFile(QStringLiteral("song.m4r"))));
}

// Repeats the upload on a fresh phone, pulling it at call 1, then call 2 and so on, until one run
// ends with the phone still attached. A tone file that no entry lists is acceptable after an
// interruption; an entry without its file is not.
TEST_F(iphoneControllerSimulated, DetachAtAnyCallOfAnUploadLeavesAnIndexThatListsOnlyPresentFiles)
{
    const QString guid = QStringLiteral("0000000000002000");
    const QVariantMap index = indexOf({{QStringLiteral("old.m4r"), entry(guid, "old")}});
    const QByteArray song = tone(5000);
    bool completed = false;
    // The limit of 100 only stops a run that never completes; the check after the loop then fails.
    for (int call = 1; !completed && call < 100; ++call) {
        SCOPED_TRACE(call);
        RingtoneLibrary fresh(SimulatedTestPhone::make());
        ASSERT_TRUE(fresh.ready());
        auto& simulated = static_cast<SimulatedTestPhone&>(fresh.phone()).phone();
        ASSERT_TRUE(fresh.writeIndex(index));
        ASSERT_TRUE(fresh.putRingtoneFile(QStringLiteral("old.m4r"), tone(3)));
        // Armed after the index and file are in place. The countdown starts from here, so number 1
        // is the upload's first counted call.
        simulated.detachAtCall(call);
        testing::internal::CaptureStdout();
        const bool uploaded = fresh.controller().upSong(fresh.makeLocal(QStringLiteral("new.m4a"), song), {});
        // Takes the output out of the log without judging it.
        testing::internal::GetCapturedStdout();
        // Still attached means the countdown outlasted the upload, so every earlier call has had
        // its turn.
        completed = simulated.isAttached();
        const std::optional<QVariant> after = fresh.readIndex();
        // An index was written before the upload, so having none afterwards is a failure as well.
        ASSERT_TRUE(after);
        const QVariantMap ringtones = after->toMap().value(QStringLiteral("Ringtones")).toMap();
        for (auto it = ringtones.begin(); it != ringtones.end(); ++it)
            EXPECT_TRUE(QFileInfo::exists(fresh.ringtoneFile(it.key()))) << it.key().toStdString();
        // A phone gone while the upload reads its work back may hold the entry although the answer was NO.
        EXPECT_TRUE(ringtones.contains(QStringLiteral("new.m4r")) == uploaded || !completed);
        // The run without a detach has to succeed; otherwise uploads that always fail would
        // satisfy the checks above.
        EXPECT_TRUE(uploaded || !completed);
        // The local working copies must be gone after interrupted runs as well as after the
        // complete one.
        EXPECT_TRUE(QDir(fresh.controller().workingFolder()).isEmpty());
    }
    EXPECT_TRUE(completed);
}

// The file must be in place before the index names it, and both steps belong under one lock so
// that another program can't change the index in between.
TEST_F(iphoneControllerSimulated, UploadTakesTheLockAroundBothCopiesFileFirst)
{
    phone().clearRecords();
    ASSERT_TRUE(controller().upSong(lib().makeLocal(QStringLiteral("song.m4a"), tone(10)), {}));
    const QStringList journal = phone().journal();
    const auto at = [&](const QString& line) { return journal.indexOf(line); };
    const qsizetype lock = at(QStringLiteral("AFCFileRefLock"));
    // A rename is recorded by its destination, so this is the moment the finished file gets its
    // final name.
    const qsizetype file = at(QStringLiteral("AFCRenamePath /iTunes_Control/Ringtones/song.m4r"));
    const qsizetype index = at(QStringLiteral("AFCRenamePath /iTunes_Control/iTunes/Ringtones.plist"));
    const qsizetype unlock = at(QStringLiteral("AFCFileRefUnlock"));
    // indexOf() gives -1 for a missing line. With the lock known to be at 0 or later, the chain of
    // comparisons below also fails if one of the other lines is absent.
    ASSERT_GE(lock, 0);
    EXPECT_LT(lock, file);
    EXPECT_LT(file, index);
    EXPECT_LT(index, unlock);
}

// Here the session did have a phone, and lost it. The operations must notice that instead of
// relying on the earlier attach.
TEST_F(iphoneControllerSimulated, ADetachedPhoneFailsEveryOperation)
{
    ASSERT_TRUE(lib().writeIndex(indexOf({})));
    lib().phone().pullOut();
    EXPECT_FALSE(controller().ringtonesName());
    EXPECT_FALSE(controller().renameRingtone(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_FALSE(controller().removeRingtone(QStringLiteral("b")));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(controller().upSong(lib().makeLocal(QStringLiteral("song.m4a"), tone(10)), {}));
    testing::internal::GetCapturedStdout();
}

// An entry without a GUID reads as an empty text, so a plain comparison would match it with an
// empty argument and change or delete the wrong tone.
TEST_F(iphoneControllerSimulated, AnEmptyGuidNeverMatchesEntriesThatHaveNone)
{
    const QVariantMap nameless{{QStringLiteral("Name"), QStringLiteral("nameless")}};
    // A GUID of the wrong type, here a dictionary, also turns into an empty text through
    // toString().
    const QVariantMap odd{{QStringLiteral("GUID"), QVariantMap()}, {QStringLiteral("Name"), QStringLiteral("odd")}};
    const QVariantMap index = indexOf({{QStringLiteral("nameless.m4r"), nameless}, {QStringLiteral("odd.m4r"), odd}});
    ASSERT_TRUE(lib().writeIndex(index));
    ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("nameless.m4r"), tone(4)));
    ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("odd.m4r"), tone(4)));
    EXPECT_FALSE(controller().renameRingtone(QStringLiteral("Bell"), QString()));
    EXPECT_EQ(lib().readIndex()->toMap(), index);
    EXPECT_FALSE(controller().removeRingtone(QString()));
    EXPECT_EQ(lib().readIndex()->toMap(), index);
    EXPECT_TRUE(QFileInfo::exists(lib().ringtoneFile(QStringLiteral("nameless.m4r"))));
    EXPECT_TRUE(QFileInfo::exists(lib().ringtoneFile(QStringLiteral("odd.m4r"))));
}

// The upload runs on its own thread and is held in its wait for the phone's lock. The detach must
// be announced during that wait, not after the upload has ended, so the sleeper itself notes
// whether the announcement came while it was blocking.
TEST_F(iphoneControllerSimulated, ADetachDuringAnUploadsLockWaitIsAnnouncedAtOnce)
{
    std::atomic<int> unmounts{0};
    // Without a receiver object the lambda runs on whichever thread emits the signal, hence the
    // atomic counter.
    QObject::connect(&lib().session(), &PhoneSession::deviceUnMounted, [&] { ++unmounts; });
    std::atomic<bool> waiting{false};
    std::atomic<bool> announcedWhileWaiting{false};
    // The first lock wait lasts until the detach is announced; the deadline only ends a broken run.
    Sleep::setSleeper([&](double) {
        // Only the first wait blocks. Later ones return at once, so the upload can run to its end.
        if (waiting.exchange(true))
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (unmounts == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        announcedWhileWaiting = unmounts > 0;
    });
    // One busy answer is enough to send the upload into Sleep once.
    phone().setLockBusy(1);
    const QString song = lib().makeLocal(QStringLiteral("song.m4a"), tone(10));
    testing::internal::CaptureStdout();
    std::thread upload([&] { controller().upSong(song, {}); });
    // Waits until the upload is really inside the sleeper before the phone is pulled. This is an
    // EXPECT because an ASSERT would return here and destroy a thread that hasn't been joined,
    // which ends the whole program.
    EXPECT_TRUE(pumpUntil([&] { return waiting.load(); }));
    lib().phone().pullOut();
    EXPECT_TRUE(pumpUntil([&] { return unmounts > 0; }));
    // Joined before the sleeper is replaced, since the upload thread may still be running the one
    // that refers to this test's locals.
    upload.join();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(announcedWhileWaiting);
    Sleep::setSleeper([](double) {});
}

// Two real processes each upload 100 tones into the same folder, so the locking is tested between
// programs and not just between threads. If both read the index and then both stored it, the later
// one would erase the other's entry and the count would fall below 200.
TEST(iphoneControllerTwoPrograms, TwoUploadingAtOnceLoseNothing)
{
    QTemporaryDir phone;
    constexpr int kEach = 100;
    QProcess first;
    QProcess second;
    // Both are started before either is waited for, so that their uploads overlap.
    for (QProcess* uploader : {&first, &second}) {
        uploader->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        uploader->start(QStringLiteral(RINGTONE_UPLOADER), {phone.path(), QString::number(kEach)});
    }
    for (QProcess* uploader : {&first, &second}) {
        ASSERT_TRUE(uploader->waitForFinished(90000));
        EXPECT_EQ(uploader->exitCode(), 0) << uploader->readAllStandardOutput().toStdString();
    }
    const std::optional<QVariant> index =
        PropertyList::readFile(phone.filePath(QStringLiteral("iTunes_Control/iTunes/Ringtones.plist")));
    ASSERT_TRUE(index);
    const QVariantMap ringtones = index->toMap().value(QStringLiteral("Ringtones")).toMap();
    EXPECT_EQ(ringtones.size(), 2 * kEach);
    QSet<QString> guids;
    for (auto it = ringtones.begin(); it != ringtones.end(); ++it) {
        // Missing GUIDs would all read as the same empty text, so the set's size catches those as
        // well as duplicates.
        guids.insert(it.value().toMap().value(QStringLiteral("GUID")).toString());
        EXPECT_TRUE(QFileInfo::exists(phone.filePath(QStringLiteral("iTunes_Control/Ringtones/") + it.key())))
            << it.key().toStdString();
    }
    EXPECT_EQ(guids.size(), 2 * kEach);
    const QStringList files =
        QDir(phone.filePath(QStringLiteral("iTunes_Control/Ringtones"))).entryList(QDir::Files | QDir::Hidden);
    // Hidden files are counted too, so a leftover partial copy under a dot name would push the
    // number past 200.
    EXPECT_EQ(files.size(), 2 * kEach);
}

TEST(iphoneControllerWorkingFolder, MakingItsFolderSweepsOnlyOurFoldersWhoseProgramEnded)
{
    // A pid far above any the kernel hands out has no process; our own pid does.
    const QString ended = QDir::temp().filePath(QStringLiteral("brevallo-phone-2147483646-abcdef"));
    // The parent's pid belongs to a live process and differs from getpid(), so this folder can't
    // be mistaken for the controller's own.
    const QString running = QDir::temp().filePath(QStringLiteral("brevallo-phone-%1-abcdef").arg(getppid()));
    // The pid is as dead as the first one's; only the different prefix keeps this folder.
    const QString other = QDir::temp().filePath(QStringLiteral("brevallo-other-2147483646-abcdef"));
    // The inner folder makes each one non-empty, so a removal that isn't recursive would fail.
    for (const QString& folder : {ended, running, other})
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    // Declared outside the block so that the path can be checked after the controller is gone.
    QString mine;
    {
        PhoneSession session;
        iphoneController controller(session);
        mine = controller.workingFolder();
        EXPECT_TRUE(QFileInfo(mine).fileName().startsWith(QStringLiteral("brevallo-phone-%1-").arg(getpid())));
        EXPECT_FALSE(QFileInfo::exists(ended));
        EXPECT_TRUE(QFileInfo::exists(running));
        EXPECT_TRUE(QFileInfo::exists(other));
    }
    EXPECT_FALSE(QFileInfo::exists(mine)) << "removed with the controller";
    // These two were meant to survive the sweep, so the test clears them from the shared temporary
    // folder itself.
    QDir(running).removeRecursively();
    QDir(other).removeRecursively();
}

// Each kind of change must post the same five notifications in this order, with the one about the
// tones before the sync is declared finished. It is the same text for a rename or a removal as for
// an upload.
TEST_F(iphoneControllerSimulated, EveryChangeIsToldToThePhoneInsideItsSync)
{
    const QString guid = QStringLiteral("0000000000002000");
    ASSERT_TRUE(lib().writeIndex(indexOf({{QStringLiteral("old.m4r"), entry(guid, "old")}})));
    ASSERT_TRUE(lib().putRingtoneFile(QStringLiteral("old.m4r"), tone(4)));
    // The order matters: the rename and the change of kind need the entry with this guid, so the
    // removal comes last.
    const std::function<bool()> changes[] = {
        [&] { return controller().upSong(lib().makeLocal(QStringLiteral("song.m4a"), tone(10)), {}); },
        [&] { return controller().renameRingtone(QStringLiteral("Bell"), guid); },
        [&] { return controller().setToneKind(guid, ToneKind::AlertTone); },
        [&] { return controller().removeRingtone(guid); },
    };
    for (const auto& change : changes) {
        phone().clearRecords();
        ASSERT_TRUE(change());
        const QStringList said = phone().notifications();
        const QStringList expected = {"com.apple.itunes-mobdev.syncWillStart",
                                      "com.apple.itunes-mobdev.syncLockRequest", "com.apple.itunes-mobdev.syncDidStart",
                                      "com.apple.itunesstored.RingtoneAdded", "com.apple.itunes-mobdev.syncDidFinish"};
        EXPECT_EQ(said, expected);
    }
    phone().clearRecords();
    // No entry has this GUID, so nothing changed and the phone must not be told that a tone did.
    EXPECT_FALSE(controller().renameRingtone(QStringLiteral("Nobody"), QStringLiteral("NONE")));
    EXPECT_FALSE(phone().notifications().contains(QStringLiteral("com.apple.itunesstored.RingtoneAdded")));
}

// First checks that the lock is taken before the index is replaced and let go right after. Then it
// holds the same lock from outside, to see the upload give up without changing anything.
TEST_F(iphoneControllerSimulated, TheIndexIsReplacedUnderThePhonesOwnIndexLock)
{
    phone().clearRecords();
    ASSERT_TRUE(controller().upSong(lib().makeLocal(QStringLiteral("song.m4a"), tone(10)), {}));
    const QStringList journal = phone().journal();
    const qsizetype open =
        journal.indexOf(QStringLiteral("AFCFileRefOpen /iTunes_Control/iTunes/com.apple.ToneLibrary.lock"));
    const qsizetype index = journal.indexOf(QStringLiteral("AFCRenamePath /iTunes_Control/iTunes/Ringtones.plist"));
    ASSERT_GE(open, 0);
    // value() gives an empty text past the end of the list, so a missing line fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(journal.value(open + 1), QStringLiteral("AFCFileRefLock"));
    EXPECT_LT(open, index);
    EXPECT_EQ(journal.value(index + 1), QStringLiteral("AFCFileRefUnlock"));

    // The phone holding its lock for longer than a few seconds: the change fails, and the index stays.
    const QByteArray before =
        fixtures::readFile(lib().phone().localPath(QStringLiteral("/iTunes_Control/iTunes/Ringtones.plist")));
    // flock() locks belong to an open file, so this handle conflicts with a second open of the
    // same file even within one process. The lock ends when the QFile is closed at the end of the
    // test.
    QFile held(lib().phone().localPath(QStringLiteral("/iTunes_Control/iTunes/com.apple.ToneLibrary.lock")));
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    ASSERT_EQ(flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    std::vector<double> waits;
    // Records the waits instead of sleeping, so the test doesn't spend the time.
    Sleep::setSleeper([&](double s) { waits.push_back(s); });
    PhoneError error;
    EXPECT_FALSE(controller().upSong(lib().makeLocal(QStringLiteral("other.m4a"), tone(10)), {}, &error));
    Sleep::setSleeper([](double) {});
    EXPECT_EQ(error.cause, PhoneError::Cause::Busy);
    // Fifteen waits of 0.2 s make 3 s of patience. A change to the retry count or the pause shows
    // up here.
    EXPECT_EQ(waits, std::vector<double>(15, 0.2));
    EXPECT_EQ(fixtures::readFile(lib().phone().localPath(QStringLiteral("/iTunes_Control/iTunes/Ringtones.plist"))),
              before);
    // The failed upload may not leave a tone that the index doesn't list.
    EXPECT_FALSE(QFileInfo::exists(lib().ringtoneFile(QStringLiteral("other.m4r"))));
}

// The upload has to create the missing folder itself before it can store an index there.
TEST_F(iphoneControllerSimulated, APhoneWithoutTheIndexFolderGetsOne)
{
    ASSERT_TRUE(QDir(lib().phone().localPath(QStringLiteral("/iTunes_Control/iTunes"))).removeRecursively());
    EXPECT_TRUE(controller().upSong(lib().makeLocal(QStringLiteral("song.m4a"), tone(10)), {}));
    EXPECT_TRUE(lib().ringtonesOnPhone().contains(QStringLiteral("song.m4r")));
}

// Tries two kinds of index that exist but can't be read: a link to itself and a FIFO. In both
// cases the listing must fail rather than look empty, and an upload must leave the object in
// place.
TEST_F(iphoneControllerSimulated, AnIndexThatCantBeOpenedIsNeitherListedAsEmptyNorReplaced)
{
    ASSERT_TRUE(QDir().mkpath(lib().phone().localPath(QStringLiteral("/iTunes_Control/Ringtones"))));
    const QByteArray indexPath =
        QFile::encodeName(lib().phone().localPath(QStringLiteral("/iTunes_Control/iTunes/Ringtones.plist")));
    // A link to itself can't be opened (ELOOP), whoever runs the test; a FIFO would block an open that waits.
    ASSERT_EQ(symlink(indexPath.constData(), indexPath.constData()), 0);
    PhoneError error;
    EXPECT_FALSE(controller().ringtonesName(&error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(controller().upSong(lib().makeLocal(QStringLiteral("song.m4a"), tone(10)), {}));
    // A rename onto this path would replace the link itself, so finding the link still there shows
    // that no index was stored.
    EXPECT_TRUE(QFileInfo(QFile::decodeName(indexPath)).isSymLink());
    // mkfifo() fails when the path exists, so the link has to go first.
    ASSERT_EQ(unlink(indexPath.constData()), 0);

    ASSERT_EQ(mkfifo(indexPath.constData(), 0600), 0);
    // Runs on another thread so that a blocked open can be timed. The future's destructor waits
    // for that thread, so simply returning from a timeout would hang the test.
    auto listing = std::async(std::launch::async, [&] { return controller().ringtonesName(); });
    if (listing.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the blocked open go, so the test ends.
        const int writer = open(indexPath.constData(), O_WRONLY | O_NONBLOCK);
        listing.wait();
        close(writer);
        FAIL() << "listing an index that is a FIFO waited on it";
    }
    EXPECT_FALSE(listing.get());
    EXPECT_FALSE(controller().upSong(lib().makeLocal(QStringLiteral("song.m4a"), tone(10)), {}));
    struct stat info {
    };
    // lstat() looks at the path without opening it, so the check can't block on the FIFO.
    ASSERT_EQ(lstat(indexPath.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Covers the search for a free name in a large index: it must neither stop at a fixed number of
// tries nor reuse a taken name.
TEST_F(iphoneControllerSimulated, ANameTakenTenThousandTimesAmongFiftyThousandStillGetsTheNextOne)
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Ringtones</key><dict>";
    for (int i = 0; i < 50000; ++i) {
        // Entry 0 is song, entries 1 to 10000 are song_0 to song_9999, and the remaining 39999
        // have unrelated names. The first free name is therefore song_10000.
        const QByteArray name = i == 0       ? QByteArray("song")
                                : i <= 10000 ? "song_" + QByteArray::number(i - 1)
                                             : "other " + QByteArray::number(i);
        // G isn't a hex digit, so these GUIDs can't equal one drawn for the new tone.
        xml += "<key>" + name + ".m4r</key><dict><key>GUID</key><string>G" + QByteArray::number(i) +
               "</string><key>Name</key><string>" + name + "</string></dict>";
    }
    ASSERT_TRUE(lib().writeIndexBytes(xml + "</dict></dict></plist>"));
    QString used;
    EXPECT_TRUE(controller().upSong(lib().makeLocal(QStringLiteral("song.m4a"), tone(10)), {}, nullptr, &used));
    EXPECT_EQ(used, QStringLiteral("song_10000"));
    EXPECT_EQ(lib().ringtonesOnPhone().size(), 50001);
}
