/*
 * Checks how a PhoneSession attaches to different phone models and what it reports when a phone
 * refuses, is busy or goes away. A test calls start() to build a session over one model, sets the
 * phone's behaviour, and then subscribes and plugs in. The results are read from the session's
 * PhoneStatus, its mount counts and its last error, and from the requests that the emulated phone
 * recorded. Pairing, renaming into place and starting a service after the lockdown connection has
 * gone are covered as well.
 */
#include "tests/device/DeviceSessionFixture.h"
#include "tests/device/EmulatedTestPhone.h"

#include "device/PhoneStatus.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using emulator::PairAnswer;
using emulator::PhoneModel;

const char* const kNotifyService = "com.apple.mobile.notification_proxy";

// A session over an emulated phone of one model, not yet subscribed.
class PhoneAttachEmulated : public ::testing::Test
{
protected:
    // Doesn't subscribe, so that a test can set faults before the attach reads them. Calling it
    // again replaces the session and its phone, and references taken from phone() or session()
    // before then must not be used afterwards.
    void start(const PhoneModel& model = emulator::newestPhoneModel())
    {
        auto phone = std::make_unique<EmulatedTestPhone>(model);
        m_phone = phone.get();
        m_session = std::make_unique<DeviceSession>(std::move(phone));
    }
    void TearDown() override { m_session.reset(); }

    emulator::FakePhone& phone() { return m_phone->phone(); }
    DeviceSession& session() { return *m_session; }
    PhoneSession* data() { return m_session->data(); }

    // State and name must match in the same poll. The event loop runs between polls, because the
    // status may change some time after the event was delivered.
    bool stateBecomes(PhoneState state, const QString& name)
    {
        const PhoneStatus& status = data()->status();
        return pumpUntil([&] { return status.state() == state && status.deviceName() == name; });
    }

    std::unique_ptr<DeviceSession> m_session;
    EmulatedTestPhone* m_phone = nullptr;
    QTemporaryDir m_local;
};

} // namespace

TEST_F(PhoneAttachEmulated, EveryModelIsReadyAndOnlyOldOnesAreAskedValidatePair)
{
    for (const PhoneModel& model : emulator::phoneModels()) {
        SCOPED_TRACE(model.productVersion);
        start(model);
        ASSERT_TRUE(session().ready());
        // Models that know ValidatePair must be sent it exactly once, the others not at all.
        EXPECT_EQ(phone().validatePairRequests(), model.knowsValidatePair() ? 1 : 0);
        EXPECT_EQ(phone().pairRequests(), 0);
        EXPECT_TRUE(stateBecomes(PhoneState::Ready, QString::fromStdString(model.deviceName)));
        EXPECT_EQ(AMDeviceCopyValue(data()->record().device, nullptr, "ProductVersion"),
                  QString::fromStdString(model.productVersion));
        // The services are started; the lockdown connection is not kept for the phone's lifetime.
        EXPECT_TRUE(pumpUntil([this] {
            // The emptiness check must come first, as back() on an empty list is undefined.
            const auto requests = phone().lockdownRequests();
            return !requests.empty() && requests.back() == "StopSession";
        }));
        EXPECT_EQ(data()->n_mkdir("/iTunes_Control/Ringtones"), 0);
        ASSERT_TRUE(session().pullOut());
        // The name is cleared together with the state, so a phone that has gone isn't still shown
        // by name.
        EXPECT_TRUE(stateBecomes(PhoneState::NoPhone, {}));
    }
}

TEST_F(PhoneAttachEmulated, APhoneThatRefusesUsSaysWhyAndIsNeverAskedToPair)
{
    // A missing pair record on either side ends in NeedsTrust, a passcode or a refused AFC service
    // in Locked. The last two faults use Always, so no retry can get past them.
    const struct {
        const char* name;
        std::function<void(emulator::FakePhone&)> setup;
        PhoneState expected;
    } cases[] = {
        {"no pair record", [](auto& p) { p.setPaired(false); }, PhoneState::NeedsTrust},
        {"the phone forgot us", [](auto& p) { p.setForgotten(true); }, PhoneState::NeedsTrust},
        {"passcode", [](auto& p) { p.failStartSession(emulator::Always, "PasswordProtected"); }, PhoneState::Locked},
        {"afc refused", [](auto& p) { p.failStartService(emulator::Always, "com.apple.afc"); }, PhoneState::Locked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        c.setup(phone());
        ASSERT_TRUE(session().subscribe());
        ASSERT_TRUE(session().plugIn());
        EXPECT_EQ(session().mounts, 0);
        // The phone's name must be known even when the attach is refused, so that the user can be
        // told which phone needs attention.
        EXPECT_TRUE(stateBecomes(c.expected, QString::fromStdString(emulator::newestPhoneModel().deviceName)));
        EXPECT_EQ(phone().pairRequests(), 0);
    }
}

TEST_F(PhoneAttachEmulated, PairingOnRequestAnswersEachWayAndAPairedPhoneAttaches)
{
    const QString name = QString::fromStdString(emulator::newestPhoneModel().deviceName);
    start();
    phone().setPaired(false);
    ASSERT_TRUE(session().subscribe());
    ASSERT_TRUE(session().plugIn());
    ASSERT_TRUE(stateBecomes(PhoneState::NeedsTrust, name));
    // phoneSays is the phone's reply, answer what requestPairing() returns, and state what the
    // status shows afterwards. The phone stays plugged in through the three rounds.
    const struct {
        PairAnswer phoneSays;
        PairingAnswer answer;
        PhoneState state;
    } cases[] = {
        {PairAnswer::Pending, PairingAnswer::Pending, PhoneState::PairingPending},
        {PairAnswer::Declined, PairingAnswer::Declined, PhoneState::PairingDeclined},
        {PairAnswer::PasscodeLocked, PairingAnswer::PasscodeLocked, PhoneState::Locked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.phoneSays));
        phone().setPairAnswer(c.phoneSays);
        EXPECT_EQ(data()->requestPairing(), c.answer);
        // Pending and declined both leave the phone untrusted, so they share the cause NotTrusted;
        // a passcode lock has its own cause, because unlocking the phone is what helps there.
        EXPECT_EQ(data()->lastPhoneError().cause, c.answer == PairingAnswer::PasscodeLocked
                                                      ? PhoneError::Cause::Locked
                                                      : PhoneError::Cause::NotTrusted);
        EXPECT_TRUE(stateBecomes(c.state, name));
    }
    EXPECT_EQ(session().mounts, 0);
    // The user taps Trust: the record is saved through usbmuxd, which announces the phone again.
    phone().setPairAnswer(PairAnswer::Accept);
    // Paired is returned by the call itself, but the mount follows from a later event, so the next
    // check waits for it.
    EXPECT_EQ(data()->requestPairing(), PairingAnswer::Paired);
    EXPECT_TRUE(pumpUntil([this] { return session().mounts == 1; }));
    EXPECT_TRUE(stateBecomes(PhoneState::Ready, name));
    EXPECT_EQ(m_phone->usbmuxd().savedPairRecordIds(), std::vector<std::string>{EmulatedTestPhone::Udid});
    // Three refused requests and the accepted one make four; neither attach added one of its own.
    EXPECT_EQ(phone().pairRequests(), 4);
    EXPECT_EQ(data()->n_mkdir("/paired"), 0);
}

TEST_F(PhoneAttachEmulated, AServiceStartedAfterTheLockdownConnectionWentStartsOnAFreshOne)
{
    start();
    // Long enough for a busy machine to get a whole handshake through, short enough to wait out.
    phone().setLockdownIdleTimeout(std::chrono::milliseconds(400));
    ASSERT_TRUE(session().ready());
    // The first round starts the service with no session kept open, the second with one that the
    // phone has dropped without the session having closed it.
    for (const bool keptConnection : {false, true}) {
        SCOPED_TRACE(keptConnection);
        // A session kept from just before, which the phone then drops for idling.
        if (keptConnection) {
            ASSERT_EQ(AMDeviceStartSession(data()->record().device), 0);
        }
        // Read before the wait, so that a drop from an earlier round can't satisfy this one.
        const int dropped = phone().droppedIdleConnections();
        // True at once in the first round, where no new connection is being held for the phone to
        // drop.
        ASSERT_TRUE(pumpUntil([&] { return phone().droppedIdleConnections() > dropped || !keptConnection; }));
        // 500 ms is longer than the idle timeout of 400 ms, so a connection left from the attach
        // would have run out in the first round as well.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        service_conn_t proxy = 0;
        EXPECT_EQ(AMDeviceStartService(data()->record().device, kNotifyService, &proxy, nullptr), 0);
        EXPECT_EQ(AMDPostNotification(proxy, "com.brevallo.fresh", nullptr), 0);
        // Closes the connection that the service start opened, so the next round begins without
        // one.
        AMDeviceDisconnect(data()->record().device);
    }
    // One post from each round must arrive, which shows that both service connections really
    // worked.
    EXPECT_TRUE(pumpUntil([this] { return phone().notifications().size() == 2; }));
}

TEST_F(PhoneAttachEmulated, TheCopyIsRenamedIntoPlaceWhetherOrNotThePhoneReplaces)
{
    start();
    ASSERT_TRUE(session().ready());
    const QString up = m_local.filePath(QStringLiteral("up"));
    // A phone may replace an existing file on rename or refuse to. put_file() has to end with the
    // new content under the final name in both cases.
    for (const bool replaces : {true, false}) {
        SCOPED_TRACE(replaces);
        phone().setRenameReplaces(replaces);
        ASSERT_TRUE(writeBytes(m_phone->localPath(QStringLiteral("/Tones/tone.m4r")), "old"));
        // 5001 bytes in the first round and 5000 in the second, so the two uploads can't be
        // mistaken for each other.
        const QByteArray bytes = patternBytes(5000 + (replaces ? 1 : 0));
        ASSERT_TRUE(writeBytes(up, bytes));
        EXPECT_EQ(data()->put_file(up.toUtf8().constData(), "/Tones/tone.m4r"), 0);
        EXPECT_EQ(readBytes(m_phone->localPath(QStringLiteral("/Tones/tone.m4r"))), bytes);
        // Hidden files are listed too, so a temporary copy left behind would show up beside
        // tone.m4r.
        EXPECT_EQ(QDir(m_phone->localPath(QStringLiteral("/Tones"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("tone.m4r")});
    }
}

TEST_F(PhoneAttachEmulated, ASyncLockWaitEndsAtOnceWhenThePhoneGoes)
{
    start();
    ASSERT_TRUE(session().ready());
    phone().setLockBusy(emulator::Always);
    std::atomic<int> waits{0};
    // Replaces the recording sleeper of DeviceSession. It runs on the upload thread and uses this
    // function's variables by reference, so that thread must be joined before they go out of
    // scope.
    Sleep::setSleeper([&](double) {
        // The phone goes during the first wait, and the wait lasts until the GUI thread announced the detach.
        if (waits++ == 0)
            m_phone->pullOut();
        // The deadline lets the test fail after ten seconds instead of hanging if the detach is
        // never announced.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (session().unmounts == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::atomic<bool> done{false};
    int result = 0;
    PhoneError error;
    // startToSync() needs its own thread: the main thread has to keep pumping events, or the
    // detach couldn't be announced during the wait.
    std::thread upload([&] {
        result = data()->startToSync();
        // The error is stored before done is set, so once the main thread sees done, both result
        // and error are complete.
        error = data()->lastPhoneError();
        done = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return done.load(); }));
    upload.join();
    EXPECT_EQ(result, -1);
    // The wait during which the phone went is the only one. A phone that stayed busy would have
    // cost 15.
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(error.cause, PhoneError::Cause::Detached);
    EXPECT_EQ(error.family, QStringLiteral("afc"));
}

TEST_F(PhoneAttachEmulated, FailuresSayWhetherThePhoneWentOrWasBusy)
{
    start();
    ASSERT_TRUE(session().ready());
    phone().setLockBusy(emulator::Always);
    // The lock is refused at every try, but the waits between tries are recorded instead of slept,
    // so this returns quickly.
    EXPECT_EQ(data()->startToSync(), -1);
    EXPECT_EQ(data()->lastPhoneError().cause, PhoneError::Cause::Busy);
    EXPECT_EQ(data()->lastPhoneError().code, 19);
    EXPECT_EQ(data()->n_mkdir("/fine"), 0);
    // A successful call clears the error left by an earlier one, and a cleared PhoneError tests as
    // false.
    EXPECT_FALSE(data()->lastPhoneError());

    const QString up = m_local.filePath(QStringLiteral("up"));
    ASSERT_TRUE(writeBytes(up, patternBytes(100)));
    ASSERT_TRUE(session().pullOut());
    // Output is captured and discarded here, whereas failureOf() would check that there is none.
    testing::internal::CaptureStdout();
    EXPECT_EQ(data()->put_file(up.toUtf8().constData(), "/gone.m4r"), -1);
    testing::internal::GetCapturedStdout();
    // With the phone gone, the cause must change from Busy to Detached, although the family is
    // still afc.
    EXPECT_EQ(data()->lastPhoneError().cause, PhoneError::Cause::Detached);
    EXPECT_EQ(data()->lastPhoneError().family, QStringLiteral("afc"));
}
