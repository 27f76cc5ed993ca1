/*
 * Tests PhoneSession against the simulated phone: copies in both directions, syncing, attaching,
 * detaching and subscribing. A typical test sets a fault on the FaultyPhone, makes one
 * PhoneSession call, then checks the result, the recorded error, the files on both sides and the
 * calls the phone journalled. Attach and detach events arrive through the GUI thread's event loop,
 * so tests wait for them with pumpUntil or the DeviceSession helpers. Faults and records stay on
 * the phone until cleared, which is why the tables clear them between rows or build a new phone
 * for each round.
 */
#include "tests/device/DeviceSessionFixture.h"
#include "tests/device/SimulatedTestPhone.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace {

// Cases that need the simulated phone's finer switches.
class LoadiPhoneSimulated : public ::testing::Test
{
public:
    void SetUp() override
    {
        auto phone = std::make_unique<SimulatedTestPhone>();
        // The raw pointer is taken before ownership moves into the session. It stays valid only
        // until TearDown resets m_session.
        m_phone = phone.get();
        m_session = std::make_unique<DeviceSession>(std::move(phone));
        ASSERT_TRUE(m_session->ready());
    }
    void TearDown() override { m_session.reset(); }

    FaultyPhone& phone() { return m_phone->phone(); }
    PhoneSession* data() { return m_session->data(); }
    QString local(const QString& name) const { return m_local.filePath(name); }
    QByteArray localPath(const QString& name) const { return local(name).toUtf8(); }
    QString devicePath(const QString& path) const { return m_phone->localPath(path); }

    std::unique_ptr<DeviceSession> m_session;
    SimulatedTestPhone* m_phone = nullptr;
    QTemporaryDir m_local;
};

} // namespace

// Each row breaks one step of get_file or put_file and expects -1, the matching error and no file
// under the final name on either side.
TEST_F(LoadiPhoneSimulated, EveryTransferFailureSaysWhichStepFailed)
{
    struct Case {
        const char* name;
        std::function<void(LoadiPhoneSimulated&)> setup;
        bool get; // get_file, else put_file
        QString localName;
        const char* device;
        QString family; // "afc" for the phone's answer, empty for a failure on this side
        QString text;   // how the failure's text starts
    };
    // Failures reported by an AFC call carry the family "afc". The last row differs: when the file
    // info can't be opened, get_file only sees a size of 0, so it reports the same text as for an
    // empty file and no family.
    const Case cases[] = {
        {"remote missing", {}, true, "down", "/missing", "afc", "AFCFileRefOpen answered"},
        {"read fails", [](auto& t) { t.phone().failCall("AFCFileRefRead", 1); }, true, "down", "/file", "afc",
         "AFCFileRefRead answered"},
        {"close fails", [](auto& t) { t.phone().failCall("AFCFileRefClose", 1); }, true, "down", "/file", "afc",
         "AFCFileRefClose answered"},
        {"local can't be made", {}, true, "no/such/folder/down", "/file", "", "the local file can't be made"},
        {"local missing", {}, false, "absent", "/up", "", "the local file can't be opened"},
        {"local empty", [](auto& t) { writeBytes(t.local("empty"), {}); }, false, "empty", "/up", "",
         "the local file is empty"},
        {"remote can't open", [](auto& t) { t.phone().failCall("AFCFileRefOpen", 1); }, false, "up", "/up", "afc",
         "AFCFileRefOpen answered"},
        {"remote folder missing", {}, false, "up", "/no/folder/up", "afc", "AFCFileRefOpen answered"},
        {"write fails", [](auto& t) { t.phone().failCall("AFCFileRefWrite", 1); }, false, "up", "/up", "afc",
         "AFCFileRefWrite answered"},
        {"close after write fails", [](auto& t) { t.phone().failCall("AFCFileRefClose", 1); }, false, "up", "/up",
         "afc", "AFCFileRefClose answered"},
        {"info can't open", [](auto& t) { t.phone().failCall("AFCFileInfoOpen", 1); }, true, "down", "/file", "",
         "the phone's file is empty or has no size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeBytes(devicePath(QStringLiteral("/file")), patternBytes(300)));
        ASSERT_TRUE(writeBytes(local(QStringLiteral("up")), patternBytes(300)));
        // Both destinations are removed first, so the existence checks at the end of the round
        // speak only of this row.
        QFile::remove(local(QStringLiteral("down")));
        QFile::remove(devicePath(QStringLiteral("/up")));
        if (c.setup)
            c.setup(*this);
        // The byte array must outlive the call below, which receives a bare pointer into it.
        const QByteArray localName = localPath(c.localName);
        int result = 0;
        const PhoneError error = failureOf(data(), [&] {
            result = c.get ? data()->get_file(localName.constData(), c.device)
                           : data()->put_file(localName.constData(), c.device);
        });
        EXPECT_EQ(result, -1);
        EXPECT_NE(error.cause, PhoneError::Cause::None);
        EXPECT_EQ(error.family, c.family);
        EXPECT_TRUE(error.text.startsWith(c.text)) << error.text.toStdString();
        // Nothing half-made is left under a final name.
        EXPECT_FALSE(QFileInfo::exists(local(QStringLiteral("down"))));
        EXPECT_FALSE(QFileInfo::exists(devicePath(QStringLiteral("/up"))));
        // A fault that this row did not use up would otherwise fire in the next one.
        phone().clearFaults();
    }
}

TEST_F(LoadiPhoneSimulated, ShortReadWritesNothingAndFails)
{
    ASSERT_TRUE(writeBytes(devicePath(QStringLiteral("/file")), patternBytes(5000)));
    // With the cap at 4096, the 5000-byte file comes back 904 bytes short. The copy must fail
    // rather than leave a truncated file.
    phone().setReadCap(4096);
    int result = 0;
    const PhoneError error =
        failureOf(data(), [&] { result = data()->get_file(localPath("down").constData(), "/file"); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error.text, "short read");
    EXPECT_FALSE(QFileInfo::exists(local(QStringLiteral("down"))));
}

TEST_F(LoadiPhoneSimulated, AttributesWithoutSizeGiveZeroAndNoCopy)
{
    ASSERT_TRUE(writeBytes(devicePath(QStringLiteral("/file")), patternBytes(10)));
    phone().setOmitSizeAttribute(true);
    EXPECT_EQ(data()->get_file_size("/file"), 0u);
    EXPECT_EQ(failureOf(data(), [&] { EXPECT_EQ(data()->get_file(localPath("down").constData(), "/file"), -1); }).text,
              "the phone's file is empty or has no size");
    EXPECT_FALSE(QFileInfo::exists(local(QStringLiteral("down"))));
    // A missing file gives 0 as well, so a caller can't tell it from a file without a size by the
    // return value alone.
    failureOf(data(), [&] { EXPECT_EQ(data()->get_file_size("/nothing"), 0u); });
}

TEST_F(LoadiPhoneSimulated, FilesOfFourGibibytesAreRefusedNotWrapped)
{
    // The cast comes before the shift because shifting a 32-bit 1 by 32 places is undefined.
    const qint64 fourGiB = qint64(1) << 32;
    QFile big(local(QStringLiteral("big")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(fourGiB)); // sparse: no disk space used
    big.close();
    EXPECT_EQ(failureOf(data(), [&] { EXPECT_EQ(data()->put_file(localPath("big").constData(), "/big"), -1); }).text,
              "file too big");

    QFile remote(devicePath(QStringLiteral("/big")));
    ASSERT_TRUE(remote.open(QIODevice::WriteOnly));
    // The ten extra bytes matter: 4294967306 cut to 32 bits would be 10, a believable size, while
    // exactly 4 GiB would become 0 and look like an empty file.
    ASSERT_TRUE(remote.resize(fourGiB + 10));
    remote.close();
    EXPECT_EQ(data()->get_file_size("/big"), 0u);
    EXPECT_EQ(failureOf(data(), [&] { EXPECT_EQ(data()->get_file(localPath("down").constData(), "/big"), -1); }).text,
              "file too big");
    QFile::remove(devicePath(QStringLiteral("/big")));
}

TEST_F(LoadiPhoneSimulated, OverLongPathsAreRefusedNotCut)
{
    // One slash and 1023 letters make 1024 characters, or 1025 bytes with the terminating zero.
    const std::string longDevice = "/" + std::string(1023, 'a');
    ASSERT_TRUE(writeBytes(local(QStringLiteral("up")), patternBytes(10)));
    EXPECT_EQ(
        failureOf(data(), [&] { EXPECT_EQ(data()->put_file(localPath("up").constData(), longDevice.c_str()), -1); })
            .text,
        "path too long");
    EXPECT_EQ(
        failureOf(data(), [&] { EXPECT_EQ(data()->get_file(localPath("down").constData(), longDevice.c_str()), -1); })
            .text,
        "path too long");
    EXPECT_EQ(data()->n_mkdir(longDevice.c_str()), -1);
    EXPECT_EQ(data()->n_fileExists(longDevice.c_str()), -1);
    // Looks for an argument of exactly 1024 characters among the recorded calls: the long path
    // must be refused before it is handed to the phone.
    for (const FaultyPhone::Call& call : phone().calls())
        EXPECT_NE(call.argument.size(), qsizetype(longDevice.size()));
}

TEST_F(LoadiPhoneSimulated, LockAndCopiesInterleaveAsThePhoneExpects)
{
    ASSERT_TRUE(writeBytes(local(QStringLiteral("up")), patternBytes(10)));
    // Drops the calls made while attaching, so the journal starts with startToSync.
    phone().clearRecords();
    ASSERT_EQ(data()->startToSync(), 0);
    ASSERT_EQ(data()->put_file(localPath("up").constData(), "/tone.m4r"), 0);
    ASSERT_EQ(data()->endsync(), 0);
    // The copy goes to a partial file in the same folder, named for this process and a random number.
    const QStringList journal = phone().journal();
    // Index 7 is read next, so at least eight entries are needed. The seven before it belong to
    // startToSync, which makes entry 7 the open of the partial file.
    ASSERT_GT(journal.size(), 7);
    const QString partial = journal[7].section(QLatin1Char(' '), 1);
    const QRegularExpression partialName(
        QStringLiteral("^/\\.brevallo-partial-%1-[0-9a-f]{8}$").arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(partialName.match(partial).hasMatch()) << partial.toStdString();
    // Each sync has a notification-proxy connection of its own (the attach's goes at the first sync).
    const QStringList expected = {
        "AMDServiceConnectionInvalidate",
        "AMDeviceStartService com.apple.mobile.notification_proxy",
        "AMDPostNotification com.apple.itunes-mobdev.syncWillStart",
        "AFCFileRefOpen /com.apple.itunes.lock_sync",
        "AMDPostNotification com.apple.itunes-mobdev.syncLockRequest",
        "AFCFileRefLock",
        "AMDPostNotification com.apple.itunes-mobdev.syncDidStart",
        "AFCFileRefOpen " + partial,
        "AFCFileRefWrite " + partial,
        "AFCFileRefClose " + partial,
        "AFCRenamePath /tone.m4r",
        "AFCFileRefUnlock",
        "AFCFileRefClose /com.apple.itunes.lock_sync",
        "AMDPostNotification com.apple.itunes-mobdev.syncDidFinish",
        "AMDServiceConnectionInvalidate",
    };
    // Comparing whole lists also catches an extra or repeated call. The rename to the final name
    // comes after the partial file is closed and before the unlock, so the finished file appears
    // while the sync lock is still held.
    EXPECT_EQ(journal, expected);
}

TEST_F(LoadiPhoneSimulated, ADeadNotificationProxyIsReplacedOnceAndNeverTakenForADetach)
{
    struct Case {
        const char* name;
        std::function<void(FaultyPhone&)> fault;
        int result;
    };
    // In the first row startToSync starts a proxy, its first post fails, and a second proxy
    // carries the repeated post. That gives a result of 0 and two service starts in the journal.
    // The other rows leave no working proxy, so the sync must not begin.
    const Case cases[] = {
        {"a post fails once", [](FaultyPhone& p) { p.failCall(QStringLiteral("AMDPostNotification"), 1); }, 0},
        {"the proxy won't start",
         [](FaultyPhone& p) { p.failStartService(QStringLiteral("com.apple.mobile.notification_proxy")); }, -1},
        {"every post fails", [](FaultyPhone& p) { p.failCall(QStringLiteral("AMDPostNotification")); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        phone().clearFaults();
        phone().clearRecords();
        c.fault(phone());
        EXPECT_EQ(data()->startToSync(), c.result);
        if (c.result == 0) {
            EXPECT_EQ(phone().notifications().first(), QStringLiteral("com.apple.itunes-mobdev.syncWillStart"));
            EXPECT_EQ(
                phone().journal().count(QStringLiteral("AMDeviceStartService com.apple.mobile.notification_proxy")), 2);
            // Ends the sync that did start, so the next row begins without a held lock.
            EXPECT_EQ(data()->endsync(), 0);
            continue;
        }
        // A dead proxy must not be reported as Detached, because the phone itself is still there.
        EXPECT_EQ(data()->lastPhoneError().cause, PhoneError::Cause::TransferFailed)
            << data()->lastPhoneError().text.toStdString();
        EXPECT_EQ(phone().lockCalls(), QStringList()) << "no lock is taken without the phone hearing of it";
        // A failed start may leave the lock file open in the record. It is closed and its handle
        // zeroed here so that the next row starts without one.
        if (data()->record().syncLockFile != 0) {
            AFCFileRefClose(data()->record().afcConnection, data()->record().syncLockFile);
            data()->record().syncLockFile = 0;
        }
    }
}

TEST_F(LoadiPhoneSimulated, EventOfAnotherKindOnlyChangesTheDevice)
{
    const userDataIphone before = data()->record();
    // Cleared so that the event has something visible to restore. The copy taken above keeps the
    // value expected afterwards.
    data()->record().device = nullptr;
    phone().clearRecords();
    ASSERT_TRUE(m_session->deliver([this] { phone().sendEvent(7); }));
    EXPECT_EQ(m_session->mounts, 1);
    EXPECT_EQ(m_session->unmounts, 0);
    // No call to the phone means the attach steps were not run again, and the connections compared
    // below are the ones from before.
    EXPECT_EQ(phone().callCount(), 0);
    EXPECT_EQ(data()->record().device, before.device);
    EXPECT_EQ(data()->record().afcConnection, before.afcConnection);
    EXPECT_EQ(data()->record().notifyService, before.notifyService);
}

// Breaks each attach step in turn and checks that the journal stops just before it. With failing
// at 3, AMDeviceStartSession is broken and the first three calls are expected. The last round,
// with failing equal to the length of the list, breaks nothing and is the only one that mounts.
TEST(LoadiPhoneAttach, EachStepRunsOnlyAfterTheOneBeforeSucceeded)
{
    const QStringList sequence = {
        "AMDeviceConnect",
        "AMDeviceIsPaired",
        "AMDeviceValidatePairing",
        "AMDeviceStartSession",
        "AMDeviceStartService com.apple.afc",
        "AFCConnectionOpen",
        "AMDeviceStartService com.apple.mobile.notification_proxy",
    };
    for (qsizetype failing = 0; failing <= sequence.size(); ++failing) {
        const bool allSucceed = failing == sequence.size();
        SCOPED_TRACE(allSucceed ? "none fails" : sequence[failing].toStdString());
        auto owned = std::make_unique<SimulatedTestPhone>();
        // The reference is taken before ownership moves. The phone stays at the same address
        // inside the session.
        FaultyPhone& phone = owned->phone();
        DeviceSession session(std::move(owned));
        if (!allSucceed) {
            const QStringList parts = sequence[failing].split(QLatin1Char(' '));
            // Two steps share the name AMDeviceStartService, so the service in the second part
            // decides which of them fails.
            if (parts.size() == 2)
                phone.failStartService(parts[1]);
            else if (parts[0] == QStringLiteral("AMDeviceIsPaired"))
                phone.setPaired(false);
            else
                phone.failCall(parts[0]);
        }
        // The fault is already set here, because the attach steps run in answer to the plug-in
        // that follows.
        ASSERT_TRUE(session.subscribe());
        ASSERT_TRUE(session.plugIn());
        EXPECT_EQ(session.mounts, allSucceed ? 1 : 0);
        EXPECT_EQ(phone.journal(), sequence.mid(0, failing));
    }
}

TEST_F(LoadiPhoneSimulated, DetachDuringACopyFailsAndLeavesNoPartialFile)
{
    ASSERT_TRUE(writeBytes(local(QStringLiteral("up")), patternBytes(1000)));
    ASSERT_TRUE(writeBytes(devicePath(QStringLiteral("/tone.m4r")), "old"));
    // A copy to the phone makes four calls: open, write and close of the partial file, then the
    // rename. Each round loses the phone at one of them.
    for (int call = 1; call <= 4; ++call) {
        SCOPED_TRACE(call);
        // A detached phone can't serve the next round, so each has its own session and phone,
        // whose backend replaces the one the fixture installed.
        DeviceSession fresh(SimulatedTestPhone::make());
        ASSERT_TRUE(fresh.ready());
        // The cast holds because make() builds a SimulatedTestPhone.
        auto& simulated = static_cast<SimulatedTestPhone&>(fresh.phone()).phone();
        ASSERT_TRUE(writeBytes(simulated.localPath(QStringLiteral("/tone.m4r")), "old"));
        // Armed only after ready(), so that the calls of the attach are not counted.
        simulated.detachAtCall(call);
        testing::internal::CaptureStdout();
        EXPECT_EQ(fresh.data()->put_file(localPath("up").constData(), "/tone.m4r"), -1);
        testing::internal::GetCapturedStdout();
        // The old tone survives because new data gets the final name only through the rename,
        // which does not succeed in any round.
        EXPECT_EQ(readBytes(simulated.localPath(QStringLiteral("/tone.m4r"))), QByteArray("old"));
        // The detach is heard through the event loop, so the round waits for it before the session
        // is destroyed.
        ASSERT_TRUE(pumpUntil([&] { return fresh.unmounts == 1; }));
    }
}

TEST(LoadiPhoneUnattached, WithoutAnAttachEverythingFailsAsDetached)
{
    // Installed as the backend but not plugged in, and the session below does not subscribe, so it
    // has no connection to use.
    SimulatedTestPhone phone;
    PhoneSession session;
    const std::function<int()> calls[] = {
        [&] { return session.n_mkdir("/a"); },
        [&] { return session.n_rmdir("/a"); },
        [&] { return session.dirExists("/"); },
        [&] { return session.n_fileExists("/a"); },
        [&] { return session.get_file("/tmp/x", "/a"); },
        [&] { return session.put_file("/tmp/x", "/a"); },
        [&] { return session.startToSync(); },
        [&] { return session.endsync(); },
        [&] { return session.n_postNotification("x"); },
    };
    for (const auto& call : calls) {
        EXPECT_EQ(call(), -1);
        EXPECT_EQ(session.lastPhoneError().cause, PhoneError::Cause::Detached);
    }
    // Pairing answers with its own type instead of -1, so it is checked outside the table.
    EXPECT_EQ(session.requestPairing(), PairingAnswer::Failed);
    EXPECT_EQ(session.lastPhoneError().cause, PhoneError::Cause::Detached);
    EXPECT_EQ(phone.phone().callCount(), 0) << "nothing was asked of a phone";
}

TEST(LoadiPhoneApp, SimulatedPhoneChosenAtStartUpIsAnnouncedOnSubscribing)
{
    QTemporaryDir dir;
    const QString area = dir.filePath(QStringLiteral("phone"));
    ASSERT_TRUE(MobileDevice::useSimulatedPhone(area));
    EXPECT_TRUE(QFileInfo(area + QStringLiteral("/iTunes_Control/iTunes")).isDir());
    // The lambda is connected without a context object and so runs in whichever thread emits,
    // hence the atomic counter.
    std::atomic<int> mounts{0};
    {
        PhoneSession session;
        QObject::connect(&session, &PhoneSession::deviceMounted, [&] { ++mounts; });
        // The phone was chosen before anyone subscribed, so the subscription itself must bring the
        // announcement. Declared after the session, it also ends before the session is destroyed.
        const DeviceSubscription subscription = session.initDevice();
        ASSERT_TRUE(subscription.isActive());
        EXPECT_TRUE(pumpUntil([&] { return mounts == 1; }));
        EXPECT_EQ(session.n_mkdir("/iTunes_Control/Ringtones"), 0);
        EXPECT_TRUE(QFileInfo(area + QStringLiteral("/iTunes_Control/Ringtones")).isDir());
    }
    // Runs after the inner scope has ended both subscription and session, so neither outlives the
    // backend it was using.
    MobileDevice::setBackend(nullptr);
}

// Two sessions subscribe to the same phone and one drops out in the middle of an attach. The one
// that stays shows that the events were really sent.
TEST(LoadiPhoneSubscription, AnEndedSubscriptionHearsNoFurtherEvent)
{
    DeviceSession kept(SimulatedTestPhone::make());
    ASSERT_TRUE(kept.subscribe());
    PhoneSession dropped;
    std::atomic<int> heard{0};
    QObject::connect(&dropped, &PhoneSession::deviceMounted, [&] { ++heard; });
    QObject::connect(&dropped, &PhoneSession::deviceUnMounted, [&] { ++heard; });
    DeviceSubscription subscription = dropped.initDevice();
    ASSERT_TRUE(subscription.isActive());
    // Ended while the attach is on its way to the GUI thread, then after it: neither event reaches it.
    ASSERT_TRUE(kept.deliver([&] {
        kept.phone().plugIn();
        // Reset right after the plug-in and before any events are processed here, so the attach is
        // still on its way when the subscription ends.
        subscription.reset();
    }));
    ASSERT_TRUE(kept.pullOut());
    // Without these two counts, a silent phone would also leave heard at 0 and the test would
    // prove nothing.
    EXPECT_EQ(kept.mounts, 1);
    EXPECT_EQ(kept.unmounts, 1);
    EXPECT_EQ(heard, 0);
    // The ended subscription must also leave the session's record untouched, not just hold back
    // its signals.
    EXPECT_EQ(dropped.record().device, nullptr);
    EXPECT_FALSE(subscription.isActive());
}
