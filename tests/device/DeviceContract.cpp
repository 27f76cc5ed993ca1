/*
 * Drives a PhoneSession through attach, transfers, directory calls, the sync lock and detach, once
 * for each kind of test phone. Faults are set on the phone first, then the session is plugged in
 * or called, and its return values, recorded sleeps and last error are compared with what the
 * phone holds: its files, lock calls and notifications. Tests that need an attached phone start
 * with ready(), which subscribes, plugs in and requires exactly one mount. Events reach the
 * session while the test pumps the event loop, so results that arrive late are polled with
 * pumpUntil().
 */
#include "tests/device/DeviceContract.h"

#include <QFileInfo>

namespace {

const QString kNotifyService = QStringLiteral("com.apple.mobile.notification_proxy");
// The order is part of the check: startToSync() must post the first three and endsync() the
// fourth.
const QStringList kSyncNotifications = {
    QStringLiteral("com.apple.itunes-mobdev.syncWillStart"), QStringLiteral("com.apple.itunes-mobdev.syncLockRequest"),
    QStringLiteral("com.apple.itunes-mobdev.syncDidStart"), QStringLiteral("com.apple.itunes-mobdev.syncDidFinish")};

} // namespace

// GoogleTest builds the test names from this, so the kinds of one suite need distinct names made
// of letters, digits and underscores.
std::string kindName(const ::testing::TestParamInfo<TestPhoneKind>& info)
{
    return info.param.name;
}

TEST_P(DeviceContract, AttachRunsTheSequenceAndAnnouncesOnTheGuiThread)
{
    ASSERT_TRUE(session().ready());
    EXPECT_NE(data()->record().afcConnection, nullptr);
    EXPECT_NE(data()->record().notifyService, 0u);
    EXPECT_NE(data()->record().device, nullptr);
    EXPECT_EQ(session().offMainThread, 0);
    // No recorded sleep means that the notification proxy started at the first try; a retry would
    // have left a 2.0 here.
    EXPECT_TRUE(session().sleeps().empty());
}

TEST_P(DeviceContract, PhoneAttachedBeforeSubscribingIsAnnouncedOnce)
{
    // Plugs in the phone directly, because session().plugIn() would wait for an event to be
    // delivered before anything has subscribed.
    phone().plugIn();
    ASSERT_TRUE(session().subscribe());
    ASSERT_TRUE(pumpUntil([this] { return session().mounts >= 1; }));
    // Events arrive in order: a second announcement of the attach would come before the detach does.
    ASSERT_TRUE(session().pullOut());
    ASSERT_TRUE(pumpUntil([this] { return session().unmounts >= 1; }));
    EXPECT_EQ(session().mounts, 1);
    EXPECT_EQ(session().unmounts, 1);
}

TEST_P(DeviceContract, FailedAttachStepsAnnounceNothing)
{
    struct Case {
        const char* name;
        std::function<void(TestPhone&)> fault;
    };
    // Each fault stops the attach at a different step. The counted faults are used up by their own
    // attach, so they don't leak into the next case. The proxy has to fail twice because a single
    // failure is retried and the attach then succeeds.
    const Case cases[] = {
        {"unpaired", [](TestPhone& p) { p.setPaired(false); }},
        {"session", [](TestPhone& p) { p.failStartSession(1); }},
        {"afc service", [](TestPhone& p) { p.failStartService(QStringLiteral("com.apple.afc"), 1); }},
        {"proxy twice", [](TestPhone& p) { p.failStartService(kNotifyService, 2); }},
    };
    ASSERT_TRUE(session().subscribe());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fault(phone());
        // plugIn() waits for the event to be delivered, not for a mount, so it returns true
        // although the attach fails.
        ASSERT_TRUE(session().plugIn());
        EXPECT_EQ(session().mounts, 0);
        ASSERT_TRUE(session().pullOut());
        // The pairing switch has no count that runs out, so it is put back here; the later cases
        // need a paired phone to get as far as their own fault.
        phone().setPaired(true);
    }
    // A detach is announced even after a failed attach; pairing is never started.
    EXPECT_EQ(session().unmounts, 4);
    EXPECT_EQ(phone().pairRequests(), 0);
}

TEST_P(DeviceContract, NotificationProxyFailingOnceIsAnnouncedAfterTwoSeconds)
{
    phone().failStartService(kNotifyService, 1);
    ASSERT_TRUE(session().ready());
    // One failure costs one wait of two seconds. The second try succeeds, and ready() has already
    // required the single mount that follows.
    EXPECT_EQ(session().sleeps(), std::vector<double>{2.0});
}

TEST_P(DeviceContract, NotificationProxyFailingTwiceKeepsTheAfcConnection)
{
    phone().failStartService(kNotifyService, 2);
    ASSERT_TRUE(session().subscribe());
    ASSERT_TRUE(session().plugIn());
    EXPECT_EQ(session().mounts, 0);
    // A single wait shows that the proxy is tried twice and then given up: first try, 2.0 seconds,
    // second try.
    EXPECT_EQ(session().sleeps(), std::vector<double>{2.0});
    // The AFC connection was opened by the same attach and has to stay usable, although no mount
    // was announced.
    EXPECT_EQ(data()->n_mkdir("/still-open"), 0);
    EXPECT_TRUE(QFileInfo(phone().localPath(QStringLiteral("/still-open"))).isDir());
}

TEST_P(DeviceContract, TransfersAreByteExactBothWays)
{
    ASSERT_TRUE(session().ready());
    // The sizes lie just below, on and just above 65536 bytes, where a copy made in blocks could
    // lose or repeat a byte. 1 << 20 is 1048576, exactly 16 times 65536, so a large file with no
    // remainder is covered too.
    for (qsizetype size : {qsizetype(1), qsizetype(65535), qsizetype(65536), qsizetype(65537), qsizetype(1 << 20)}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = patternBytes(size);
        ASSERT_TRUE(writeBytes(local(QStringLiteral("up")), bytes));
        // The same names are used in each round, so from the second round on the upload replaces a
        // file already on the phone and the download replaces a local one.
        EXPECT_EQ(data()->put_file(local(QStringLiteral("up")).toUtf8().constData(), "/tone.m4r"), 0);
        EXPECT_EQ(readBytes(phone().localPath(QStringLiteral("/tone.m4r"))), bytes);
        EXPECT_EQ(data()->get_file_size("/tone.m4r"), static_cast<uint32_t>(size));
        EXPECT_EQ(data()->get_file(local(QStringLiteral("down")).toUtf8().constData(), "/tone.m4r"), 0);
        EXPECT_EQ(readBytes(local(QStringLiteral("down"))), bytes);
    }
}

TEST_P(DeviceContract, EmptyLocalFileIsRefusedWithoutTouchingThePhone)
{
    ASSERT_TRUE(session().ready());
    ASSERT_TRUE(writeBytes(local(QStringLiteral("empty")), {}));
    int result = 0;
    // failureOf() returns the error, so the call's own result comes out through the captured
    // variable. It also fails the test if the call prints on standard output.
    const PhoneError error =
        failureOf(data(), [&] { result = data()->put_file(local("empty").toUtf8().constData(), "/e.m4r"); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error.cause, PhoneError::Cause::TransferFailed);
    EXPECT_EQ(error.text, "the local file is empty");
    // The refusal has to come before the target is created; not even an empty file may appear on
    // the phone.
    EXPECT_FALSE(QFileInfo::exists(phone().localPath(QStringLiteral("/e.m4r"))));
}

TEST_P(DeviceContract, MissingAndEmptyDeviceFilesAreNotFetched)
{
    ASSERT_TRUE(session().ready());
    const QByteArray target = local(QStringLiteral("fetched")).toUtf8();
    int result = 0;
    PhoneError error = failureOf(data(), [&] { result = data()->get_file(target.constData(), "/missing"); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error.family, "afc");
    EXPECT_TRUE(error.text.startsWith("AFCFileRefOpen")) << error.text.toStdString();
    EXPECT_EQ(data()->n_fileExists("/missing"), -1);

    // Written straight into the phone's file area, since put_file() refuses an empty file.
    ASSERT_TRUE(writeBytes(phone().localPath(QStringLiteral("/empty")), {}));
    // 0 means that the file exists and -1 that it doesn't, so the result can't be used as a bool.
    // An empty file counts as existing even though get_file() won't fetch it.
    EXPECT_EQ(data()->n_fileExists("/empty"), 0);
    error = failureOf(data(), [&] { result = data()->get_file(target.constData(), "/empty"); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error.text, "the phone's file is empty or has no size");
    // Both failed fetches used this target, and neither may leave a file there.
    EXPECT_FALSE(QFileInfo::exists(local(QStringLiteral("fetched"))));
}

TEST_P(DeviceContract, DirectoriesAreMadeTestedAndRemoved)
{
    ASSERT_TRUE(session().ready());
    EXPECT_EQ(data()->dirExists("/iTunes_Control/Ringtones"), -1);
    // The parent is made first, in a call of its own, before the directory inside it.
    EXPECT_EQ(data()->n_mkdir("/iTunes_Control"), 0);
    EXPECT_EQ(data()->n_mkdir("/iTunes_Control/Ringtones"), 0);
    EXPECT_EQ(data()->dirExists("/iTunes_Control/Ringtones"), 0);
    EXPECT_EQ(data()->n_rmdir("/iTunes_Control/Ringtones"), 0);
    EXPECT_EQ(data()->dirExists("/iTunes_Control/Ringtones"), -1);
    // Removing a directory that is already gone is reported as a failure, not passed over.
    EXPECT_EQ(data()->n_rmdir("/iTunes_Control/Ringtones"), -1);
}

TEST_P(DeviceContract, LockBusyIsTriedFifteenTimes)
{
    // busy is how many tries the phone refuses, result what startToSync() returns, and waits the
    // number of one-second sleeps.
    struct Case {
        int busy;
        int result;
        int waits;
    };
    // With 14 busy answers, tries 1 to 14 are each followed by a wait and try 15 gets the lock: 14
    // waits, min(15, 15) = 15 lock calls. With 15, the last try fails as well and is still
    // followed by a wait: 15 waits, min(16, 15) = 15 calls. With 16 the result is the same,
    // because no sixteenth try is made.
    for (const Case c : {Case{14, 0, 14}, Case{15, -1, 15}, Case{16, -1, 15}}) {
        SCOPED_TRACE(c.busy);
        // A new session for each case starts with empty lists of sleeps, lock calls and
        // notifications. Its constructor also installs its own sleeper, so the waits are recorded
        // in it and not in the fixture's session.
        DeviceSession fresh(GetParam().make());
        ASSERT_TRUE(fresh.ready());
        fresh.phone().setLockBusy(c.busy);
        EXPECT_EQ(fresh.data()->startToSync(), c.result);
        EXPECT_EQ(fresh.sleeps(), std::vector<double>(c.waits, 1.0));
        const QStringList locks = fresh.phone().lockCalls();
        EXPECT_EQ(locks.size(), std::min(c.busy + 1, 15));
        EXPECT_EQ(locks.count(QStringLiteral("lock 0")), c.result == 0 ? 1 : 0);
        const QString last = c.result == 0 ? QStringLiteral("com.apple.itunes-mobdev.syncDidStart")
                                           : QStringLiteral("com.apple.itunes-mobdev.syncFailedToStart");
        // value(2) gives an empty string while fewer than three notifications have arrived, so
        // polling it can't run past the end of the list.
        EXPECT_TRUE(pumpUntil([&] { return fresh.phone().notifications().value(2) == last; }));
        EXPECT_EQ(fresh.phone().notifications().size(), 3);
    }
}

TEST_P(DeviceContract, SyncNotificationsAndLockCallsComeInOrder)
{
    ASSERT_TRUE(session().ready());
    ASSERT_TRUE(writeBytes(local(QStringLiteral("tone")), patternBytes(100)));
    EXPECT_EQ(data()->startToSync(), 0);
    // A nonzero syncLockFile marks the lock as held; endsync() must set it back to 0.
    EXPECT_NE(data()->record().syncLockFile, 0u);
    // The proxy answers nothing: the phone's record may lag behind the post.
    // syncDidStart comes as soon as the lock is held, before the work.
    EXPECT_TRUE(pumpUntil([this] { return phone().notifications().size() >= 3; }));
    EXPECT_EQ(phone().notifications(), kSyncNotifications.mid(0, 3));
    // An upload under the lock must add no notifications or lock calls of its own: the full lists
    // compared below leave no room for extra entries.
    EXPECT_EQ(data()->put_file(local(QStringLiteral("tone")).toUtf8().constData(), "/tone.m4r"), 0);
    EXPECT_EQ(data()->endsync(), 0);
    EXPECT_EQ(data()->record().syncLockFile, 0u);
    EXPECT_TRUE(pumpUntil([this] { return phone().notifications().size() >= 4; }));
    EXPECT_EQ(phone().notifications(), kSyncNotifications);
    EXPECT_EQ(phone().lockCalls(), (QStringList{QStringLiteral("lock 0"), QStringLiteral("unlock 0")}));
}

TEST_P(DeviceContract, EndsyncWithoutLockFilePostsNothing)
{
    ASSERT_TRUE(session().ready());
    // startToSync() hasn't run, so there is no lock file to release, and endsync() must fail
    // without telling the phone that a sync finished.
    EXPECT_EQ(data()->endsync(), -1);
    EXPECT_TRUE(phone().notifications().isEmpty());
}

TEST_P(DeviceContract, StaleHandlesAfterADetachFailCleanly)
{
    ASSERT_TRUE(session().ready());
    // Both source files exist before the phone goes, so the failures below come from the detach
    // and not from a missing file.
    ASSERT_TRUE(writeBytes(phone().localPath(QStringLiteral("/kept")), patternBytes(10)));
    ASSERT_TRUE(writeBytes(local(QStringLiteral("up")), patternBytes(10)));
    ASSERT_TRUE(session().pullOut());
    EXPECT_EQ(session().unmounts, 1);
    const QByteArray up = local(QStringLiteral("up")).toUtf8();
    const QByteArray down = local(QStringLiteral("down")).toUtf8();
    int put = 0;
    int got = 0;
    EXPECT_EQ(failureOf(data(), [&] { put = data()->put_file(up.constData(), "/new"); }).cause,
              PhoneError::Cause::Detached);
    EXPECT_EQ(failureOf(data(), [&] { got = data()->get_file(down.constData(), "/kept"); }).cause,
              PhoneError::Cause::Detached);
    EXPECT_EQ(put, -1);
    EXPECT_EQ(got, -1);
    EXPECT_EQ(data()->n_mkdir("/dir"), -1);
    // The root directory exists on an attached phone, so -1 here can only come from the lost
    // connection.
    EXPECT_EQ(data()->dirExists("/"), -1);
    EXPECT_EQ(data()->startToSync(), -1);
    EXPECT_FALSE(QFileInfo::exists(local(QStringLiteral("down"))));
}

TEST_P(DeviceContract, ReplugGivesFreshHandles)
{
    ASSERT_TRUE(session().ready());
    // A copy, because the record takes on new handles when the phone is attached again.
    const userDataIphone before = data()->record();
    ASSERT_TRUE(session().pullOut());
    ASSERT_TRUE(session().plugIn());
    EXPECT_EQ(session().mounts, 2);
    EXPECT_NE(data()->record().device, before.device);
    EXPECT_NE(data()->record().afcConnection, before.afcConnection);
    // The old handles must stay refused while the new connection is open, so that code still
    // holding one can't reach the new attachment through it.
    EXPECT_NE(AFCDirectoryCreate(before.afcConnection, "/old"), 0);
    EXPECT_NE(AMDPostNotification(before.notifyService, "old", nullptr), 0);
    EXPECT_EQ(data()->n_mkdir("/new"), 0);
}
