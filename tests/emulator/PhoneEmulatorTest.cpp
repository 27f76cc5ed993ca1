/*
 * Drives the emulated phone and its fake usbmuxd through the libimobiledevice and libusbmuxd
 * client calls, and compares what the client is told with what the phone recorded or left on disk.
 * The fixture starts the mux on a socket in a temporary folder and makes a phone without attaching
 * it, so each test picks the phone's state before a client can see it. From there a test goes from
 * device to lockdown session to service to AFC or notification client, each step needing the one
 * before. Events and some records come from other threads, so tests wait for those by polling.
 */
#include "tests/emulator/PhoneEmulator.h"

#include <gtest/gtest.h>

#include <libimobiledevice/afc.h>
#include <libimobiledevice/libimobiledevice.h>
#include <libimobiledevice/lockdown.h>
#include <libimobiledevice/notification_proxy.h>
#include <plist/plist.h>
#include <pthread.h>
#include <usbmuxd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

using namespace emulator;
namespace fs = std::filesystem;

namespace {

constexpr const char* Udid = "00008030-0000EMULATED01";
constexpr const char* Label = "brevallo-test";

// Waits for a condition the emulator's or libusbmuxd's threads make true; the deadline only stops a broken test.
template <typename Predicate> bool eventually(Predicate predicate)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The condition is tested before the deadline, so one that is already true returns at once. It
    // runs again about every 10 ms on the test's thread while other threads change the state, so
    // what it reads must be locked or copied under a lock.
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The library's handle types are pointers to the private structs named in the aliases below, which
// is why unique_ptr can hold them. It does not call a deleter on null, so a failed call simply
// leaves an empty holder.
struct DeviceDeleter {
    void operator()(idevice_t device) const { idevice_free(device); }
};
struct LockdownDeleter {
    void operator()(lockdownd_client_t client) const { lockdownd_client_free(client); }
};
struct AfcDeleter {
    void operator()(afc_client_t client) const { afc_client_free(client); }
};
struct ServiceDeleter {
    void operator()(lockdownd_service_descriptor_t service) const { lockdownd_service_descriptor_free(service); }
};
using Device = std::unique_ptr<idevice_private, DeviceDeleter>;
using Lockdown = std::unique_ptr<lockdownd_client_private, LockdownDeleter>;
using Afc = std::unique_ptr<afc_client_private, AfcDeleter>;
using Service = std::unique_ptr<lockdownd_service_descriptor, ServiceDeleter>;

// Collects device events. The library keeps a plain pointer to this object from subscribe to
// unsubscribe, so it must outlive the subscription.
struct Events {
    std::mutex mutex;
    std::vector<std::pair<int, std::string>> seen; // event kind, udid

    static void callback(const idevice_event_t* event, void* user)
    {
        // A static function because the library takes a C callback; the object comes back through
        // the user pointer. The lock is needed because the call arrives on another thread while
        // the test reads the list, and a null udid is stored as an empty string.
        auto* self = static_cast<Events*>(user);
        std::lock_guard lock(self->mutex);
        self->seen.emplace_back(event->event, event->udid ? event->udid : "");
    }
    std::vector<std::pair<int, std::string>> snapshot()
    {
        // The copy is made under the lock, so callers can compare it at leisure while new events
        // arrive.
        std::lock_guard lock(mutex);
        return seen;
    }
    // Compares the whole list, not a part of it: same events, same order, same count. One extra or
    // repeated event makes it false, so each later expectation in a test has to repeat the earlier
    // events.
    bool contains(const std::vector<std::pair<int, std::string>>& expected) { return snapshot() == expected; }
};

class PhoneEmulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The client libraries are pointed at the fake socket before anything calls them. The
        // phone is made here but left unattached: each test attaches it itself. If the mux can't
        // start, the fatal assertion keeps the test body from running.
        useEmulatorSocket(m_mux.socketPath());
        ASSERT_TRUE(m_mux.start());
        fs::create_directories(m_dir.file("afc"));
        m_phone = std::make_shared<FakePhone>(Udid, m_dir.file("afc"));
    }

    Device newDevice()
    {
        idevice_t device = nullptr;
        // The lookup goes by udid, so the phone must be attached first. A failure is recorded
        // without ending the test, and the returned holder is then empty.
        EXPECT_EQ(idevice_new(&device, Udid), IDEVICE_E_SUCCESS);
        return Device(device);
    }

    Lockdown handshake(idevice_t device, lockdownd_error_t* result = nullptr)
    {
        // The client starts null, so a failed handshake gives an empty holder and callers can test
        // the result as a bool. The error is passed on only when the caller asks for it. The
        // device stays the caller's and must outlive the client.
        lockdownd_client_t client = nullptr;
        const lockdownd_error_t error = lockdownd_client_new_with_handshake(device, &client, Label);
        if (result) {
            *result = error;
        }
        return Lockdown(client);
    }

    Service startService(lockdownd_client_t client, const char* name, lockdownd_error_t* result = nullptr)
    {
        // Works as handshake does: null and an empty holder on failure, with the error code on
        // request. The client needs an open session.
        lockdownd_service_descriptor_t service = nullptr;
        const lockdownd_error_t error = lockdownd_start_service(client, name, &service);
        if (result) {
            *result = error;
        }
        return Service(service);
    }

    // The attach sequence of the app: session, AFC started, then the lockdown client may go.
    Afc openAfc(idevice_t device)
    {
        Lockdown lockdown = handshake(device);
        EXPECT_TRUE(lockdown);
        // The gtest ASSERT macros work only in functions that return void, so the check is an
        // EXPECT with a return of its own. Callers assert on the returned client.
        if (!lockdown) {
            return nullptr;
        }
        Service service = startService(lockdown.get(), "com.apple.afc");
        EXPECT_TRUE(service);
        afc_client_t afc = nullptr;
        EXPECT_EQ(afc_client_new(device, service.get(), &afc), AFC_E_SUCCESS);
        // The descriptor and then the lockdown client are freed on return; the AFC client goes on
        // without them over its own connection.
        return Afc(afc);
    }

    std::string onDisk(const std::string& afcPath)
    {
        // Reads the phone's folder directly, past AFC, so a test sees what really reached the
        // disk. The path must start with a slash, since it is joined to "afc" as text. A missing
        // file reads as an empty string, just as an empty one does.
        std::ifstream in(m_dir.file("afc") + afcPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The order of these members matters: m_mux takes its socket path from m_dir, so m_dir must be
    // built first, and it is destroyed last.
    TempDir m_dir;
    FakeUsbmuxd m_mux{m_dir.file("mux")};
    std::shared_ptr<FakePhone> m_phone;
};

afc_error_t writeFile(afc_client_t afc, const char* path, const std::string& bytes, uint64_t mode = AFC_FOPEN_WRONLY)
{
    uint64_t handle = 0;
    afc_error_t error = afc_file_open(afc, path, static_cast<afc_file_mode_t>(mode), &handle);
    if (error != AFC_E_SUCCESS) {
        return error;
    }
    // The file is closed even when the write failed. A write error is reported before a close
    // error, and a call that succeeds but took fewer bytes than given counts as AFC_E_WRITE_ERROR.
    uint32_t written = 0;
    error = afc_file_write(afc, handle, bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
    const afc_error_t closed = afc_file_close(afc, handle);
    if (error == AFC_E_SUCCESS && written != bytes.size()) {
        return AFC_E_WRITE_ERROR;
    }
    return error != AFC_E_SUCCESS ? error : closed;
}

std::string patterned(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // The same index always gives the same byte, so patterned(300) is the start of
        // patterned(1000), which the truncation checks use. The i / 251 term keeps blocks of 256
        // from repeating: byte 0 is 0, but byte 256 is 33536 + 1, which masks to 1. A block that
        // is swapped or sent twice therefore shows.
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    }
    return bytes;
}

std::vector<std::string> listing(afc_client_t afc, const char* path)
{
    char** list = nullptr;
    std::vector<std::string> out;
    if (afc_read_directory(afc, path, &list) != AFC_E_SUCCESS) {
        return out;
    }
    // The array ends with a null pointer. Names are copied out before the array is freed, and a
    // failed read gives an empty vector.
    for (char** entry = list; entry && *entry; ++entry) {
        out.emplace_back(*entry);
    }
    afc_dictionary_free(list);
    return out;
}

std::string infoValue(afc_client_t afc, const char* path, const std::string& key)
{
    char** info = nullptr;
    if (afc_get_file_info(afc, path, &info) != AFC_E_SUCCESS) {
        return {};
    }
    std::string value;
    // The library returns keys and values in turn, ended by null, so the loop moves two entries at
    // a time. A failed call or an unknown key gives an empty string.
    for (char** entry = info; entry && entry[0] && entry[1]; entry += 2) {
        if (key == entry[0]) {
            value = entry[1];
        }
    }
    afc_dictionary_free(info);
    return value;
}

} // namespace

TEST_F(PhoneEmulatorTest, AnnouncesAPhoneAttachedBeforeSubscribingThenTrustAndDetach)
{
    // Attached before the subscription on purpose: the add event must reach a listener that came
    // later.
    m_mux.attach(m_phone);
    Events events;
    ASSERT_EQ(idevice_event_subscribe(&Events::callback, &events), IDEVICE_E_SUCCESS);
    EXPECT_TRUE(eventually([&] { return events.contains({{IDEVICE_DEVICE_ADD, Udid}}); }));

    m_mux.announcePaired(Udid);
    m_mux.detach(Udid);
    EXPECT_TRUE(eventually([&] {
        // The list still holds the add event from above, so it is expected again in front of the
        // two new ones.
        return events.contains(
            {{IDEVICE_DEVICE_ADD, Udid}, {IDEVICE_DEVICE_PAIRED, Udid}, {IDEVICE_DEVICE_REMOVE, Udid}});
    }));
    // Must happen while events is alive, because the callback writes into it.
    idevice_event_unsubscribe();
}

TEST_F(PhoneEmulatorTest, RestartGivesRemoveThenAdd)
{
    m_mux.attach(m_phone);
    Events events;
    ASSERT_EQ(idevice_event_subscribe(&Events::callback, &events), IDEVICE_E_SUCCESS);
    ASSERT_TRUE(eventually([&] { return events.contains({{IDEVICE_DEVICE_ADD, Udid}}); }));

    // The phone is not attached again by the test, so the second add has to come from the restart
    // itself.
    m_mux.restart();
    EXPECT_TRUE(eventually([&] {
        return events.contains({{IDEVICE_DEVICE_ADD, Udid}, {IDEVICE_DEVICE_REMOVE, Udid}, {IDEVICE_DEVICE_ADD, Udid}});
    }));
    idevice_event_unsubscribe();
}

std::string stringValue(lockdownd_client_t client, const char* key)
{
    // The null domain asks for the phone's general values. Any failure gives an empty string,
    // which the idle connection test uses as its sign of a dead session. The text is a copy the
    // caller frees apart from the plist node.
    plist_t value = nullptr;
    if (lockdownd_get_value(client, nullptr, key, &value) != LOCKDOWN_E_SUCCESS || !value) {
        return {};
    }
    char* text = nullptr;
    plist_get_string_val(value, &text);
    std::string out = text ? text : "";
    free(text);
    plist_free(value);
    return out;
}

TEST_F(PhoneEmulatorTest, EveryModelRunsATlsSessionAndOnlyOldOnesKnowValidatePair)
{
    for (const PhoneModel& model : phoneModels()) {
        SCOPED_TRACE(model.productVersion);
        // Each model gets a new phone under the same udid, so the counters checked below start at
        // zero. The previous phone has to be detached by then.
        auto phone = std::make_shared<FakePhone>(Udid, m_dir.file("afc"));
        phone->setModel(model);
        m_mux.attach(phone);
        Device device = newDevice();
        lockdownd_client_t plain = nullptr;
        ASSERT_EQ(lockdownd_client_new(device.get(), &plain, Label), LOCKDOWN_E_SUCCESS);
        // Read before any session, as the attach does.
        EXPECT_EQ(stringValue(plain, "ProductVersion"), model.productVersion);
        EXPECT_EQ(stringValue(plain, "DeviceName"), model.deviceName);
        // Both sides are booleans: the call must succeed exactly for the models that know
        // ValidatePair and fail for the rest.
        EXPECT_EQ(lockdownd_validate_pair(plain, nullptr) == LOCKDOWN_E_SUCCESS, model.knowsValidatePair());
        lockdownd_client_free(plain);

        lockdownd_error_t result = LOCKDOWN_E_UNKNOWN_ERROR;
        Lockdown lockdown = handshake(device.get(), &result);
        ASSERT_EQ(result, LOCKDOWN_E_SUCCESS);
        // These travel through the TLS session.
        EXPECT_EQ(stringValue(lockdown.get(), "ProductVersion"), model.productVersion);
        EXPECT_TRUE(startService(lockdown.get(), "com.apple.afc"));
        // Freeing the client ends the session, which sends the StopSession request awaited next.
        lockdown.reset();

        // The phone notes the request on its own thread, so the test can get here first. The empty
        // check comes before back(), which is undefined on an empty vector.
        EXPECT_TRUE(eventually([&] {
            const auto requests = phone->lockdownRequests();
            return !requests.empty() && requests.back() == "StopSession";
        }));
        const auto requests = phone->lockdownRequests();
        EXPECT_NE(std::find(requests.begin(), requests.end(), "StartSession"), requests.end());
        EXPECT_EQ(phone->startedServices(), std::vector<std::string>{"com.apple.afc"});
        // One for every model, also for those that refuse it: the direct call above is counted and
        // the handshake must add none.
        EXPECT_EQ(phone->validatePairRequests(), 1);
        EXPECT_EQ(phone->pairRequests(), 0);
        device.reset();
        m_mux.detach(Udid);
    }
}

TEST_F(PhoneEmulatorTest, PairAnswersAsTheUserChoseAndAnAcceptedPairingIsSavedAndAnnounced)
{
    // All four answers go to the same phone in this order. Accept is last because it leaves a
    // saved pairing, which the checks after the loop build on.
    const struct {
        PairAnswer answer;
        lockdownd_error_t expected;
    } cases[] = {
        {PairAnswer::Pending, LOCKDOWN_E_PAIRING_DIALOG_RESPONSE_PENDING},
        {PairAnswer::Declined, LOCKDOWN_E_USER_DENIED_PAIRING},
        {PairAnswer::PasscodeLocked, LOCKDOWN_E_PASSWORD_PROTECTED},
        {PairAnswer::Accept, LOCKDOWN_E_SUCCESS},
    };
    m_phone->setPaired(false);
    m_mux.attach(m_phone);
    Events events;
    ASSERT_EQ(idevice_event_subscribe(&Events::callback, &events), IDEVICE_E_SUCCESS);
    ASSERT_TRUE(eventually([&] { return events.contains({{IDEVICE_DEVICE_ADD, Udid}}); }));
    Device device = newDevice();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        m_phone->setPairAnswer(c.answer);
        lockdownd_client_t plain = nullptr;
        // A plain client opens no session and sends no Pair of its own, so each round makes
        // exactly one pair request.
        ASSERT_EQ(lockdownd_client_new(device.get(), &plain, Label), LOCKDOWN_E_SUCCESS);
        EXPECT_EQ(lockdownd_pair(plain, nullptr), c.expected);
        lockdownd_client_free(plain);
    }
    EXPECT_EQ(m_phone->pairRequests(), 4);
    // Four tries but one saved record: only the accepted answer may store anything.
    EXPECT_EQ(m_mux.savedPairRecordIds(), std::vector<std::string>{Udid});
    EXPECT_TRUE(eventually([&] {
        return events.contains({{IDEVICE_DEVICE_ADD, Udid}, {IDEVICE_DEVICE_PAIRED, Udid}});
    }));
    // The record libimobiledevice made is served from now on and opens a session.
    lockdownd_error_t result = LOCKDOWN_E_UNKNOWN_ERROR;
    EXPECT_TRUE(handshake(device.get(), &result));
    EXPECT_EQ(result, LOCKDOWN_E_SUCCESS);
    // The count still stands at 4, so the handshake used the saved record. Without one it would
    // have asked to pair again.
    EXPECT_EQ(m_phone->pairRequests(), 4);
    idevice_event_unsubscribe();
}

TEST_F(PhoneEmulatorTest, TheSessionTakesOnlyTheCertificatesOfThePairRecordThePhoneKeeps)
{
    // The last column is how many certificates the phone turns away. The first two records open a
    // session; the foreign one fails in the TLS step, which the client sees as an SSL error.
    const struct {
        HostRecord record;
        lockdownd_error_t expected;
        int refused;
    } cases[] = {
        {HostRecord::Sha256, LOCKDOWN_E_SUCCESS, 0},
        {HostRecord::Sha1, LOCKDOWN_E_SUCCESS, 0},
        {HostRecord::Foreign, LOCKDOWN_E_SSL_ERROR, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.record));
        auto phone = std::make_shared<FakePhone>(Udid, m_dir.file("afc"));
        phone->setHostRecord(c.record);
        m_mux.attach(phone);
        Device device = newDevice();
        // Starts as an error where success is expected, and as success in tests that expect a
        // failure, so a value the call never set can't pass by chance.
        lockdownd_error_t result = LOCKDOWN_E_UNKNOWN_ERROR;
        Lockdown lockdown = handshake(device.get(), &result);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(phone->refusedCertificates(), c.refused);
        // A failed TLS step must not make the client fall back to pairing.
        EXPECT_EQ(phone->pairRequests(), 0);
        lockdown.reset();
        device.reset();
        m_mux.detach(Udid);
    }
}

TEST_F(PhoneEmulatorTest, ALockedPhoneRefusesSessionAndPairUntilUnlocked)
{
    m_phone->setLocked(true);
    m_mux.attach(m_phone);
    Device device = newDevice();
    lockdownd_error_t result = LOCKDOWN_E_SUCCESS;
    EXPECT_FALSE(handshake(device.get(), &result));
    EXPECT_EQ(result, LOCKDOWN_E_PASSWORD_PROTECTED);
    lockdownd_client_t plain = nullptr;
    ASSERT_EQ(lockdownd_client_new(device.get(), &plain, Label), LOCKDOWN_E_SUCCESS);
    // Pair is asked through a client without a session, since the locked phone gives none. It has
    // to fail for the same reason as the handshake.
    EXPECT_EQ(lockdownd_pair(plain, nullptr), LOCKDOWN_E_PASSWORD_PROTECTED);
    lockdownd_client_free(plain);

    m_phone->setLocked(false);
    // The device handle from before the unlock still serves, because each handshake opens a
    // connection of its own.
    EXPECT_TRUE(handshake(device.get(), &result));
    EXPECT_EQ(result, LOCKDOWN_E_SUCCESS);
}

TEST_F(PhoneEmulatorTest, QueuedPairAnswersComeFirst)
{
    m_phone->setPaired(false);
    // The standing answer, used once the queue is empty. With two pending answers queued, three
    // Pair calls give pending, pending, denied.
    m_phone->setPairAnswer(PairAnswer::Declined);
    m_phone->queuePairAnswers({PairAnswer::Pending, PairAnswer::Pending});
    m_mux.attach(m_phone);
    Device device = newDevice();
    const lockdownd_error_t expected[] = {LOCKDOWN_E_PAIRING_DIALOG_RESPONSE_PENDING,
                                          LOCKDOWN_E_PAIRING_DIALOG_RESPONSE_PENDING, LOCKDOWN_E_USER_DENIED_PAIRING};
    for (const lockdownd_error_t answer : expected) {
        lockdownd_client_t plain = nullptr;
        ASSERT_EQ(lockdownd_client_new(device.get(), &plain, Label), LOCKDOWN_E_SUCCESS);
        EXPECT_EQ(lockdownd_pair(plain, nullptr), answer);
        lockdownd_client_free(plain);
    }
}

// Needs no mux or phone, only the model table and a temporary folder for each model.
TEST(PhoneFileArea, OnlyAPhoneNeverSyncedWithITunesLacksTheIndexFolder)
{
    int without = 0;
    for (const PhoneModel& model : phoneModels()) {
        SCOPED_TRACE(model.productVersion);
        TempDir dir;
        makeFileArea(dir.path(), model);
        EXPECT_TRUE(fs::is_directory(dir.file("iTunes_Control")));
        EXPECT_EQ(fs::is_directory(dir.file("iTunes_Control/iTunes")), model.hasITunesFolder);
        without += model.hasITunesFolder ? 0 : 1;
        // Compares addresses: the lookup must return the entry in the table itself, not a copy or
        // a neighbour with a similar version.
        EXPECT_EQ(findPhoneModel(model.productVersion), &model);
    }
    // Exactly one model may lack the folder. Adding another such model to the table means changing
    // this number.
    EXPECT_EQ(without, 1);
    // The bare "17" has to find the newest model, so this line depends on the table: it fails once
    // a newer model is added that "17" doesn't find.
    EXPECT_EQ(findPhoneModel("17"), &newestPhoneModel());
    EXPECT_EQ(findPhoneModel("9.3"), nullptr);
}

TEST_F(PhoneEmulatorTest, APhoneThatForgotTheHostRefusesTheSessionWithoutAPairRequest)
{
    m_phone->setForgotten(true);
    m_mux.attach(m_phone);
    Device device = newDevice();
    lockdownd_error_t result = LOCKDOWN_E_SUCCESS;
    EXPECT_FALSE(handshake(device.get(), &result));
    EXPECT_EQ(result, LOCKDOWN_E_INVALID_HOST_ID);
    // The refusal must end the handshake. A count above zero would mean the client had asked the
    // user to trust the computer again.
    EXPECT_EQ(m_phone->pairRequests(), 0);
}

TEST_F(PhoneEmulatorTest, AnIdleLockdownConnectionIsDropped)
{
    // Long enough for a busy machine to get the handshake through.
    m_phone->setLockdownIdleTimeout(std::chrono::milliseconds(500));
    m_mux.attach(m_phone);
    Device device = newDevice();
    Lockdown lockdown = handshake(device.get());
    ASSERT_TRUE(lockdown);
    // Shows that the session worked before the wait, so the empty answer further down comes from
    // the dropped connection.
    EXPECT_EQ(stringValue(lockdown.get(), "ProductVersion"), m_phone->productVersion());
    EXPECT_TRUE(eventually([&] { return m_phone->droppedIdleConnections() == 1; }));
    {
        // Writing TLS records to a closed connection raises SIGPIPE; a client holds it back, as the app does.
        sigset_t pipe;
        sigset_t previous;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // Blocked for this thread only, with the old mask kept for later. The signal then stays
        // pending and doesn't end the test process.
        pthread_sigmask(SIG_BLOCK, &pipe, &previous);
        EXPECT_EQ(stringValue(lockdown.get(), "ProductVersion"), "");
        // Freed while the signal is still blocked, because ending the session writes to the closed
        // connection once more.
        lockdown.reset();
        const timespec now{};
        // The zero timeout takes a pending SIGPIPE if there is one and returns at once if not.
        // Left pending, it would be delivered as soon as the next line restores the mask.
        sigtimedwait(&pipe, nullptr, &now);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    // A fresh connection works as before.
    EXPECT_TRUE(handshake(device.get()));
}

TEST_F(PhoneEmulatorTest, SigpipeKeepsTheDispositionTheProcessGaveIt)
{
    struct sigaction current {
    };
    // With a null new action the call only reads the current one. The default must still be in
    // place with the mux running, so neither the emulator nor the libraries may have set it to
    // ignore for the whole process.
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST_F(PhoneEmulatorTest, UnpairedPhoneHasNoPairRecordAndRefusesValidation)
{
    m_phone->setPaired(false);
    m_mux.attach(m_phone);

    // Starts null so that the free below does nothing if the call hands back no record.
    char* record = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(usbmuxd_read_pair_record(Udid, &record, &size), -2);
    free(record);

    Device device = newDevice();
    lockdownd_client_t plain = nullptr;
    ASSERT_EQ(lockdownd_client_new(device.get(), &plain, Label), LOCKDOWN_E_SUCCESS);
    Lockdown lockdown(plain);
    EXPECT_NE(lockdownd_validate_pair(lockdown.get(), nullptr), LOCKDOWN_E_SUCCESS);
    // Validation by itself must not put a trust question to the user; the count moves to 1 only
    // through the handshake below.
    EXPECT_EQ(m_phone->pairRequests(), 0);

    // The pitfall the app must avoid: the handshake helper asks an unpaired phone to pair.
    lockdownd_error_t result = LOCKDOWN_E_SUCCESS;
    EXPECT_FALSE(handshake(device.get(), &result));
    EXPECT_NE(result, LOCKDOWN_E_SUCCESS);
    EXPECT_EQ(m_phone->pairRequests(), 1);
}

TEST_F(PhoneEmulatorTest, PairedPhoneServesTheTestsPairRecord)
{
    m_mux.attach(m_phone);
    char* record = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(usbmuxd_read_pair_record(Udid, &record, &size), 0);
    plist_t parsed = nullptr;
    plist_from_xml(record, size, &parsed);
    // The parsed tree holds its own data, so the raw buffer can go right away, before the
    // assertion that may leave the test.
    free(record);
    ASSERT_TRUE(parsed);
    char* hostId = nullptr;
    // The dictionary item is borrowed from parsed and isn't freed by itself; only the string copy
    // and the whole tree are.
    plist_get_string_val(plist_dict_get_item(parsed, "HostID"), &hostId);
    EXPECT_EQ(std::string(hostId ? hostId : ""), pairingKeys().hostId);
    free(hostId);
    plist_free(parsed);
}

TEST_F(PhoneEmulatorTest, StartSessionAndStartServiceFailAsOftenAsAsked)
{
    m_mux.attach(m_phone);
    // Failures are counted down, not switched on: one failed session start, then the next
    // handshake works. The second count applies to the named service alone.
    m_phone->failStartSession(1);
    m_phone->failStartService(2, "com.apple.mobile.notification_proxy");
    Device device = newDevice();

    lockdownd_error_t result = LOCKDOWN_E_SUCCESS;
    EXPECT_FALSE(handshake(device.get(), &result));
    EXPECT_NE(result, LOCKDOWN_E_SUCCESS);
    Lockdown lockdown = handshake(device.get(), &result);
    ASSERT_EQ(result, LOCKDOWN_E_SUCCESS);

    // Starting AFC between the two must neither fail nor use up one of the two failures set for
    // the notification proxy.
    EXPECT_TRUE(startService(lockdown.get(), "com.apple.afc"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(startService(lockdown.get(), "com.apple.mobile.notification_proxy", &result));
        EXPECT_EQ(result, LOCKDOWN_E_SERVICE_PROHIBITED);
    }
    // Third try in the same session, so a refused service start leaves the session usable.
    EXPECT_TRUE(startService(lockdown.get(), "com.apple.mobile.notification_proxy"));
}

TEST_F(PhoneEmulatorTest, AfcRoundTripOnTheFileArea)
{
    m_mux.attach(m_phone);
    Device device = newDevice();
    Afc afc = openAfc(device.get());
    ASSERT_TRUE(afc);

    EXPECT_EQ(afc_make_directory(afc.get(), "/iTunes_Control/Ringtones"), AFC_E_SUCCESS);
    // Making a folder that already exists counts as success, so a client needn't check first.
    EXPECT_EQ(afc_make_directory(afc.get(), "/iTunes_Control/Ringtones"), AFC_E_SUCCESS);
    const std::string tone = patterned(3000);
    ASSERT_EQ(writeFile(afc.get(), "/iTunes_Control/Ringtones/ABCD.m4r", tone), AFC_E_SUCCESS);
    EXPECT_EQ(onDisk("/iTunes_Control/Ringtones/ABCD.m4r"), tone);

    EXPECT_EQ(listing(afc.get(), "/iTunes_Control/Ringtones"), (std::vector<std::string>{".", "..", "ABCD.m4r"}));
    EXPECT_EQ(infoValue(afc.get(), "/iTunes_Control/Ringtones/ABCD.m4r", "st_size"), "3000");
    EXPECT_EQ(infoValue(afc.get(), "/iTunes_Control/Ringtones", "st_ifmt"), "S_IFDIR");

    uint64_t handle = 0;
    ASSERT_EQ(afc_file_open(afc.get(), "/iTunes_Control/Ringtones/ABCD.m4r", AFC_FOPEN_RDONLY, &handle), AFC_E_SUCCESS);
    EXPECT_NE(handle, 0u);
    // The buffer is larger than the 3000 bytes in the file, so the read must stop at the end of
    // the file and report in got how much came.
    std::string back(4000, '\0');
    uint32_t got = 0;
    ASSERT_EQ(afc_file_read(afc.get(), handle, back.data(), 4000, &got), AFC_E_SUCCESS);
    EXPECT_EQ(back.substr(0, got), tone);
    EXPECT_EQ(afc_file_close(afc.get(), handle), AFC_E_SUCCESS);

    EXPECT_EQ(afc_rename_path(afc.get(), "/iTunes_Control/Ringtones/ABCD.m4r", "/iTunes_Control/Ringtones/EFGH.m4r"),
              AFC_E_SUCCESS);
    EXPECT_EQ(onDisk("/iTunes_Control/Ringtones/EFGH.m4r"), tone);

    // Each row depends on the one before: the folder is refused while it holds the file, the file
    // goes, a second removal finds nothing, and then the empty folder can go.
    const struct {
        const char* path;
        afc_error_t expected;
    } removals[] = {
        {"/iTunes_Control/Ringtones", AFC_E_DIR_NOT_EMPTY},
        {"/iTunes_Control/Ringtones/EFGH.m4r", AFC_E_SUCCESS},
        {"/iTunes_Control/Ringtones/EFGH.m4r", AFC_E_OBJECT_NOT_FOUND},
        {"/iTunes_Control/Ringtones", AFC_E_SUCCESS},
    };
    for (const auto& removal : removals) {
        SCOPED_TRACE(removal.path);
        EXPECT_EQ(afc_remove_path(afc.get(), removal.path), removal.expected);
    }
    EXPECT_EQ(afc_file_open(afc.get(), "/missing.m4r", AFC_FOPEN_RDONLY, &handle), AFC_E_OBJECT_NOT_FOUND);
    char** list = nullptr;
    EXPECT_EQ(afc_read_directory(afc.get(), "/missing", &list), AFC_E_OBJECT_NOT_FOUND);
}

TEST_F(PhoneEmulatorTest, AfcPathsStayInsideTheFileArea)
{
    m_mux.attach(m_phone);
    Device device = newDevice();
    Afc afc = openAfc(device.get());
    ASSERT_TRUE(afc);
    // Joined to the phone's folder, this path would land beside "afc" in the temporary folder,
    // which is just where the next line looks.
    EXPECT_NE(writeFile(afc.get(), "/../escaped.txt", "x"), AFC_E_SUCCESS);
    EXPECT_FALSE(fs::exists(m_dir.file("escaped.txt")));
}

TEST_F(PhoneEmulatorTest, ShortReadsReturnFewerBytesThanAsked)
{
    m_mux.attach(m_phone);
    Device device = newDevice();
    Afc afc = openAfc(device.get());
    ASSERT_TRUE(afc);
    m_phone->setReadCap(1000);

    // The sizes cover an empty file, a single byte, both sides of 65536 and one megabyte. With at
    // most 1000 bytes a call, 65537 bytes take at least 66 reads.
    for (const size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(1) << 20}) {
        SCOPED_TRACE(size);
        const std::string bytes = patterned(size);
        ASSERT_EQ(writeFile(afc.get(), "/tone.m4r", bytes), AFC_E_SUCCESS);
        uint64_t handle = 0;
        ASSERT_EQ(afc_file_open(afc.get(), "/tone.m4r", AFC_FOPEN_RDONLY, &handle), AFC_E_SUCCESS);
        std::string back(size, '\0');
        size_t done = 0;
        // Starts above zero so the loop is entered. A read that brings nothing then ends it, so a
        // file cut short fails the size check below and doesn't loop forever. For size 0 no read
        // is made.
        uint32_t got = 1;
        while (done < size && got > 0) {
            ASSERT_EQ(afc_file_read(afc.get(), handle, back.data() + done, static_cast<uint32_t>(size - done), &got),
                      AFC_E_SUCCESS);
            EXPECT_LE(got, 1000u);
            done += got;
        }
        EXPECT_EQ(done, size);
        // Compared inside EXPECT_TRUE, so a mismatch doesn't print up to a megabyte of bytes.
        EXPECT_TRUE(back == bytes);
        afc_file_close(afc.get(), handle);
    }
}

TEST_F(PhoneEmulatorTest, LockIsBusyAsOftenAsAsked)
{
    m_mux.attach(m_phone);
    Device device = newDevice();
    Afc afc = openAfc(device.get());
    ASSERT_TRUE(afc);
    // The next two lock requests are refused though nobody holds the lock; the third goes through.
    m_phone->setLockBusy(2);

    uint64_t handle = 0;
    ASSERT_EQ(afc_file_open(afc.get(), "/com.apple.itunes.lock_sync", AFC_FOPEN_RW, &handle), AFC_E_SUCCESS);
    EXPECT_EQ(afc_file_lock(afc.get(), handle, AFC_LOCK_EX), AFC_E_OP_WOULD_BLOCK);
    EXPECT_EQ(afc_file_lock(afc.get(), handle, AFC_LOCK_EX), AFC_E_OP_WOULD_BLOCK);
    EXPECT_EQ(afc_file_lock(afc.get(), handle, AFC_LOCK_EX), AFC_E_SUCCESS);
    EXPECT_EQ(afc_file_lock(afc.get(), handle, AFC_LOCK_UN), AFC_E_SUCCESS);
    EXPECT_EQ(afc_file_close(afc.get(), handle), AFC_E_SUCCESS);

    const auto calls = m_phone->lockCalls();
    // Two refusals, one grant and one unlock. The size is asserted first because the lines below
    // index into the list. The status is the phone's own answer: 19 is what the client saw above
    // as AFC_E_OP_WOULD_BLOCK.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].status, 19u);
    EXPECT_EQ(calls[2].operation, uint64_t(AFC_LOCK_EX));
    EXPECT_EQ(calls[2].status, 0u);
    EXPECT_EQ(calls[3].operation, uint64_t(AFC_LOCK_UN));
}

TEST_F(PhoneEmulatorTest, LocksBelongToFileHandlesNotConnections)
{
    m_mux.attach(m_phone);
    Device device = newDevice();
    Afc afc = openAfc(device.get());
    ASSERT_TRUE(afc);
    uint64_t first = 0;
    uint64_t second = 0;
    // Both handles name the same file over the same connection, so a lock kept per connection
    // would wrongly let the second one in.
    ASSERT_EQ(afc_file_open(afc.get(), "/com.apple.itunes.lock_sync", AFC_FOPEN_RW, &first), AFC_E_SUCCESS);
    ASSERT_EQ(afc_file_open(afc.get(), "/com.apple.itunes.lock_sync", AFC_FOPEN_RW, &second), AFC_E_SUCCESS);
    EXPECT_EQ(afc_file_lock(afc.get(), first, AFC_LOCK_EX), AFC_E_SUCCESS);
    // The holder may ask again for a lock it already has.
    EXPECT_EQ(afc_file_lock(afc.get(), first, AFC_LOCK_EX), AFC_E_SUCCESS);
    EXPECT_EQ(afc_file_lock(afc.get(), second, AFC_LOCK_EX), AFC_E_OP_WOULD_BLOCK);
    // Closing the holder lets the lock go.
    EXPECT_EQ(afc_file_close(afc.get(), first), AFC_E_SUCCESS);
    EXPECT_EQ(afc_file_lock(afc.get(), second, AFC_LOCK_EX), AFC_E_SUCCESS);
    EXPECT_EQ(afc_file_close(afc.get(), second), AFC_E_SUCCESS);
}

TEST_F(PhoneEmulatorTest, SeekTellTruncateAndDeviceInfoAnswerAsLibimobiledeviceAsks)
{
    m_mux.attach(m_phone);
    Device device = newDevice();
    Afc afc = openAfc(device.get());
    ASSERT_TRUE(afc);
    ASSERT_EQ(writeFile(afc.get(), "/tone.m4r", patterned(1000)), AFC_E_SUCCESS);
    uint64_t handle = 0;
    ASSERT_EQ(afc_file_open(afc.get(), "/tone.m4r", AFC_FOPEN_RW, &handle), AFC_E_SUCCESS);
    const struct {
        int whence;
        int64_t offset;
        uint64_t position;
    } seeks[] = {{SEEK_SET, 100, 100}, {SEEK_CUR, 50, 150}, {SEEK_END, -10, 990}};
    for (const auto& c : seeks) {
        SCOPED_TRACE(c.whence);
        EXPECT_EQ(afc_file_seek(afc.get(), handle, c.offset, c.whence), AFC_E_SUCCESS);
        uint64_t position = 0;
        EXPECT_EQ(afc_file_tell(afc.get(), handle, &position), AFC_E_SUCCESS);
        EXPECT_EQ(position, c.position);
    }
    // Reads on from 990, where the last seek left the handle, so exactly the last ten bytes are
    // left.
    std::string tail(10, '\0');
    uint32_t got = 0;
    ASSERT_EQ(afc_file_read(afc.get(), handle, tail.data(), 10, &got), AFC_E_SUCCESS);
    EXPECT_EQ(tail.substr(0, got), patterned(1000).substr(990));
    EXPECT_EQ(afc_file_truncate(afc.get(), handle, 300), AFC_E_SUCCESS);
    EXPECT_EQ(afc_file_close(afc.get(), handle), AFC_E_SUCCESS);
    EXPECT_EQ(onDisk("/tone.m4r"), patterned(300));
    // This form works by path, after the handle is closed; the one above works through the open
    // handle. Both must keep the front of the file.
    EXPECT_EQ(afc_truncate(afc.get(), "/tone.m4r", 20), AFC_E_SUCCESS);
    EXPECT_EQ(onDisk("/tone.m4r"), patterned(20));
    EXPECT_NE(afc_truncate(afc.get(), "/missing.m4r", 0), AFC_E_SUCCESS);

    char** info = nullptr;
    ASSERT_EQ(afc_get_device_info(afc.get(), &info), AFC_E_SUCCESS);
    std::map<std::string, std::string> values;
    for (char** entry = info; entry && entry[0] && entry[1]; entry += 2) {
        // A key the phone leaves out becomes an empty string below, on which stoull throws, and
        // that fails the test too.
        values[entry[0]] = entry[1];
    }
    afc_dictionary_free(info);
    EXPECT_FALSE(values["Model"].empty());
    EXPECT_GT(std::stoull(values["FSTotalBytes"]), 0u);
    EXPECT_GT(std::stoull(values["FSBlockSize"]), 0u);
}

TEST_F(PhoneEmulatorTest, RenameOntoAnExistingFileReplacesItUnlessSwitchedOff)
{
    m_mux.attach(m_phone);
    Device device = newDevice();
    Afc afc = openAfc(device.get());
    ASSERT_TRUE(afc);
    for (const bool replaces : {true, false}) {
        SCOPED_TRACE(replaces);
        m_phone->setRenameReplaces(replaces);
        // Both files are written anew in each round, because the first round has moved one over
        // the other.
        ASSERT_EQ(writeFile(afc.get(), "/old.m4r", "old"), AFC_E_SUCCESS);
        ASSERT_EQ(writeFile(afc.get(), "/new.m4r", "new"), AFC_E_SUCCESS);
        EXPECT_EQ(afc_rename_path(afc.get(), "/new.m4r", "/old.m4r"), replaces ? AFC_E_SUCCESS : AFC_E_OBJECT_EXISTS);
        EXPECT_EQ(onDisk("/old.m4r"), replaces ? "new" : "old");
        // After a refused rename the source is still there and has to go. After a successful one
        // it is already gone, so the result isn't checked.
        afc_remove_path(afc.get(), "/new.m4r");
    }
}

TEST_F(PhoneEmulatorTest, NotificationProxyRecordsPostedNames)
{
    m_mux.attach(m_phone);
    Device device = newDevice();
    Lockdown lockdown = handshake(device.get());
    ASSERT_TRUE(lockdown);
    Service service = startService(lockdown.get(), "com.apple.mobile.notification_proxy");
    ASSERT_TRUE(service);
    np_client_t np = nullptr;
    ASSERT_EQ(np_client_new(device.get(), service.get(), &np), NP_E_SUCCESS);
    EXPECT_EQ(np_post_notification(np, "com.apple.itunes-mobdev.syncWillStart"), NP_E_SUCCESS);
    EXPECT_EQ(np_post_notification(np, "com.apple.itunes-mobdev.syncLockRequest"), NP_E_SUCCESS);
    EXPECT_EQ(np_client_free(np), NP_E_SUCCESS);

    // The phone records names on its own side, so the test waits for the count first and then
    // compares names and order.
    EXPECT_TRUE(eventually([&] { return m_phone->notifications().size() == 2; }));
    EXPECT_EQ(m_phone->notifications(), (std::vector<std::string>{"com.apple.itunes-mobdev.syncWillStart",
                                                                  "com.apple.itunes-mobdev.syncLockRequest"}));
}

// In each case the phone is unplugged in the middle of an operation, and the client's calls must
// return an error, not wait for a reply.
TEST_F(PhoneEmulatorTest, DetachAtAnAfcOperationFailsTheCallWithoutHanging)
{
    const struct {
        const char* name;
        std::function<void(FakePhone&)> arm;
        bool writeSucceeds;
    } cases[] = {
        {"next request", [](FakePhone& phone) { phone.detachAtAfcOperation(1); }, false},
        {"first write", [](FakePhone& phone) { phone.detachAtAfcOperation(AfcOperation::Write); }, false},
        {"first close", [](FakePhone& phone) { phone.detachAtAfcOperation(AfcOperation::Close); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_mux.attach(m_phone);
        Device device = newDevice();
        Afc afc = openAfc(device.get());
        ASSERT_TRUE(afc);
        uint64_t handle = 0;
        ASSERT_EQ(afc_file_open(afc.get(), "/tone.m4r", AFC_FOPEN_WRONLY, &handle), AFC_E_SUCCESS);
        // Armed after the open, so connecting and opening the file don't count as the awaited
        // operation.
        c.arm(*m_phone);

        const std::string bytes = patterned(100000);
        uint32_t written = 0;
        const afc_error_t wrote =
            afc_file_write(afc.get(), handle, bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
        EXPECT_EQ(wrote == AFC_E_SUCCESS, c.writeSucceeds);
        EXPECT_NE(afc_file_close(afc.get(), handle), AFC_E_SUCCESS);
        EXPECT_TRUE(m_mux.attachedUdids().empty());
        // The old connection must be gone before the next round attaches the same phone again.
        EXPECT_TRUE(eventually([&] { return m_phone->openAfcConnections() == 0; }));
    }
}

TEST_F(PhoneEmulatorTest, WriteThatStopsPartWayLeavesOnlyWhatArrived)
{
    m_mux.attach(m_phone);
    Device device = newDevice();
    Afc afc = openAfc(device.get());
    ASSERT_TRUE(afc);
    m_phone->dropWriteAfter(1000);

    EXPECT_NE(writeFile(afc.get(), "/tone.m4r", patterned(100000)), AFC_E_SUCCESS);
    // Once the connection has ended the phone writes no more, so the file can be read in its final
    // state.
    EXPECT_TRUE(eventually([&] { return m_phone->openAfcConnections() == 0; }));
    // The file holds exactly the first 1000 of the 100000 bytes: a broken transfer leaves a short
    // file behind, not an empty or missing one.
    EXPECT_EQ(onDisk("/tone.m4r"), patterned(1000));
}

TEST_F(PhoneEmulatorTest, ReplugGivesANewDeviceIdAndStaleHandlesFail)
{
    m_mux.attach(m_phone);
    // Read before the detach, since the next attach gives the same phone object another number.
    const uint32_t first = m_phone->deviceId();
    Device stale = newDevice();
    m_mux.detach(Udid);
    m_mux.attach(m_phone);
    EXPECT_NE(m_phone->deviceId(), first);

    lockdownd_client_t client = nullptr;
    // The old handle still stands for the attachment that ended, so it must fail although a phone
    // with the same udid is there again.
    EXPECT_NE(lockdownd_client_new(stale.get(), &client, Label), LOCKDOWN_E_SUCCESS);
    Device fresh = newDevice();
    EXPECT_TRUE(openAfc(fresh.get()));
}

TEST_F(PhoneEmulatorTest, StopEndsLiveConnectionsPromptly)
{
    m_mux.attach(m_phone);
    Device device = newDevice();
    Afc afc = openAfc(device.get());
    ASSERT_TRUE(afc);
    // Stopped while the AFC client is still open. The next call must fail and not wait for a
    // reply, and afc itself is freed only afterwards, over the ended connection.
    m_mux.stop();
    EXPECT_NE(afc_make_directory(afc.get(), "/after-stop"), AFC_E_SUCCESS);
    // The error alone isn't enough: the request must not have been carried out on the disk either.
    EXPECT_FALSE(fs::exists(m_dir.file("afc/after-stop")));
}
