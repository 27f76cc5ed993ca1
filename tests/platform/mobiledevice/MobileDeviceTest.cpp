/*
 * Tests the layers between the app and a phone, from the read loop and the usbmux filter to the
 * event queue, the real and simulated backends and the library opened at run time. No real phone
 * is needed: most handles are small integers cast to pointers, good just for comparing or for
 * being refused, and the simulated phone supplies the working ones. Device events go through the
 * record callback into a Seen, and they arrive by way of the Qt event loop, so a test has to pump
 * before it looks. The backend and the mapped libraries belong to the whole process, so tests that
 * touch them depend on the state they find and leave.
 */
#include "platform/mobiledevice/MobileDevice.h"
#include "platform/kit/MainThread.h"
#include "platform/mobiledevice/AfcReadLoop.h"
#include "platform/mobiledevice/DeviceEventQueue.h"
#include "platform/mobiledevice/LibimobiledeviceBackend.h"
#include "platform/mobiledevice/PairRecord.h"
#include "platform/mobiledevice/PhoneLibrary.h"
#include "platform/mobiledevice/SimulatedPhone.h"
#include "platform/mobiledevice/UsbmuxEventFilter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Has to run on the main thread, since that is where the queued events are delivered. A condition
// that doesn't come true within 20 seconds gives false instead of a hang.
bool pump(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000) {
        // Handles pending events for up to 10 ms at a time, and the sleep below keeps the wait
        // from using a whole core.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    // Asked once more, so a condition that came true just as the time ran out still counts.
    return done();
}

// Has no lock, as callbacks and checks are both meant to run on the main thread. A callback from
// elsewhere is counted instead of stopping the test inside the callback.
struct Seen {
    std::vector<std::pair<am_device*, uint32_t>> events;
    int offMainThread = 0;
};

// The context is the Seen given at subscription. It has to live as long as events can still
// arrive.
void record(am_device_notification_callback_info* info, void* context)
{
    auto* seen = static_cast<Seen*>(context);
    seen->events.emplace_back(info->dev, info->msg);
    seen->offMainThread += MainThread::isMainThread() ? 0 : 1;
}

// Whether this process has a library of that name mapped, as the kernel sees it.
bool mapped(const char* library)
{
    // Linux lists each mapped file here with its path, so a part of the name is enough and version
    // suffixes don't matter. If the file can't be opened, the loop doesn't run and the answer is
    // false.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(library) != std::string::npos)
            return true;
    }
    return false;
}

bool anyPhoneLibraryMapped()
{
    return mapped("libimobiledevice") || mapped("libssl") || mapped("libcrypto");
}

} // namespace

TEST(AfcReadLoop, ReadsUntilTheWholeSizeOrTheEnd)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> chunks; // bytes each read answers, capped by what is asked
        uint32_t wanted;
        uint32_t expected;
    };
    const Case cases[] = {
        {"one read", {100}, 100, 100},
        {"short reads", {1, 7, 1000, 65536}, 66000, 66000},
        {"file ends early", {10, 0}, 100, 10},
        {"nothing asked", {}, 0, 0},
    };
    // In the short reads case the first three chunks give 1008 bytes and the last is capped to the
    // remaining 64992. The script then has nothing left, so the loop must ask for that whole rest
    // at once to reach 66000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t next = 0;
        uint32_t offset = 0;
        auto reader = [&](char* into, uint32_t want, uint32_t* got) {
            // Once the script is used up, the reader answers 0 bytes, which is how the end of a
            // file looks.
            const uint32_t chunk = next < c.chunks.size() ? c.chunks[next++] : 0;
            *got = std::min(chunk, want);
            for (uint32_t i = 0; i < *got; ++i)
                into[i] = static_cast<char>((offset + i) & 0xff);
            // The pattern goes on from one read to the next, so a chunk stored at the wrong place
            // in the buffer shows up in the byte check.
            offset += *got;
            return 0;
        };
        // The extra byte keeps the buffer from being empty when nothing is asked for.
        std::vector<char> buffer(c.wanted + 1, 0);
        // Goes in as the size wanted and comes back as the number of bytes read.
        uint32_t length = c.wanted;
        EXPECT_EQ(AfcReadLoop::readAll(reader, buffer.data(), &length), 0);
        EXPECT_EQ(length, c.expected);
        for (uint32_t i = 0; i < length; ++i)
            ASSERT_EQ(buffer[i], static_cast<char>(i & 0xff));
    }
}

TEST(AfcReadLoop, AnErrorStopsTheLoopWithTheBytesSoFar)
{
    int calls = 0;
    auto reader = [&](char*, uint32_t want, uint32_t* got) {
        *got = ++calls == 1 ? std::min(want, 10u) : 0;
        // The count was already raised above, so the first call gives 10 bytes with result 0 and
        // the second gives none with error 4. The caller must get both the error and the 10 bytes.
        return calls == 1 ? 0 : 4;
    };
    char buffer[100];
    uint32_t length = sizeof buffer;
    EXPECT_EQ(AfcReadLoop::readAll(reader, buffer, &length), 4);
    EXPECT_EQ(length, 10u);
}

TEST(UsbmuxEventFilter, APhoneOnUsbAndWifiIsOnePhone)
{
    using Outcome = UsbmuxEventFilter::Outcome;
    UsbmuxEventFilter filter;
    // The string goes both ways: it names the phone for Add and Paired, and the filter fills it in
    // for Remove.
    std::string udid = "phone";
    EXPECT_EQ(filter.onEvent(UsbmuxEventFilter::Add, 1, udid), Outcome::Attached);
    udid = "phone";
    EXPECT_EQ(filter.onEvent(UsbmuxEventFilter::Add, 2, udid), Outcome::None); // the same phone over Wi-Fi
    udid = "phone";
    EXPECT_EQ(filter.onEvent(UsbmuxEventFilter::Paired, 1, udid), Outcome::Attached); // Trust tapped
    // Emptied so that the name checked after the removal can only have come from the filter, which
    // has to remember which phone connection 1 belonged to.
    udid.clear();
    // The cable pulled: the handles made over it are dead, so the phone is attached again over Wi-Fi.
    EXPECT_EQ(filter.onEvent(UsbmuxEventFilter::Remove, 1, udid), Outcome::Attached);
    EXPECT_EQ(udid, "phone");
    udid.clear();
    // This was the phone's last connection, so now it is gone. Removing the same connection again
    // below must not report a second detach.
    EXPECT_EQ(filter.onEvent(UsbmuxEventFilter::Remove, 2, udid), Outcome::Detached);
    EXPECT_EQ(udid, "phone");
    udid.clear();
    EXPECT_EQ(filter.onEvent(UsbmuxEventFilter::Remove, 2, udid), Outcome::None);
    udid = "stranger";
    // Connection 9 was never added, so pairing on it attaches nothing.
    EXPECT_EQ(filter.onEvent(UsbmuxEventFilter::Paired, 9, udid), Outcome::None);
}

TEST(PairRecord, OnlyARecordWithAHostIdCountsAsPaired)
{
    // Frees the dictionary it is given, so each case has to build its own.
    auto bytes = [](plist_t dict, bool binary) {
        char* data = nullptr;
        uint32_t size = 0;
        binary ? plist_to_bin(dict, &data, &size) : plist_to_xml(dict, &data, &size);
        std::string out(data, size);
        std::free(data);
        plist_free(dict);
        return out;
    };
    auto withHostId = [](const char* value) {
        plist_t dict = plist_new_dict();
        // The dictionary takes over the string node, and freeing the dictionary later frees both.
        plist_dict_set_item(dict, "HostID", plist_new_string(value));
        return dict;
    };
    struct Case {
        const char* name;
        std::string data;
        bool paired;
    };
    const Case cases[] = {
        {"xml", bytes(withHostId("ABC-123"), false), true},
        {"binary", bytes(withHostId("ABC-123"), true), true},
        {"empty host id", bytes(withHostId(""), false), false},
        {"no host id", bytes(plist_new_dict(), false), false},
        {"not a plist", "garbage", false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size is passed along because a binary property list can hold zero bytes. An empty
        // HostID must count as unpaired, just like a missing one.
        EXPECT_EQ(PairRecord::hasHostId(c.data.data(), static_cast<uint32_t>(c.data.size())), c.paired);
    }
}

TEST(DeviceEventQueue, EventsFromAnotherThreadReachTheCallbackOnTheGuiThreadInOrder)
{
    auto queue = std::make_shared<DeviceEventQueue>();
    Seen seen;
    queue->subscribe(record, &seen);
    // Never followed as pointers here. They just have to differ, so that the order of the two
    // events can be told.
    auto* first = reinterpret_cast<am_device*>(uintptr_t(1));
    auto* second = reinterpret_cast<am_device*>(uintptr_t(2));
    std::thread monitor([&] {
        queue->postEvent(first, ADNCI_MSG_CONNECTED);
        queue->postEvent(second, ADNCI_MSG_DISCONNECTED);
    });
    // Joined before the first check, so both events are already posted and an empty list means
    // they are waiting, not that they are late.
    monitor.join();
    EXPECT_TRUE(seen.events.empty()); // nothing runs on the posting thread
    ASSERT_TRUE(pump([&] { return seen.events.size() == 2; }));
    EXPECT_EQ(seen.events[0], std::make_pair(first, ADNCI_MSG_CONNECTED));
    EXPECT_EQ(seen.events[1], std::make_pair(second, ADNCI_MSG_DISCONNECTED));
    EXPECT_EQ(seen.offMainThread, 0);
}

TEST(DeviceEventQueue, WorkQueuedBeforeTheQueueWentAwayIsDropped)
{
    Seen seen;
    {
        auto queue = std::make_shared<DeviceEventQueue>();
        queue->subscribe(record, &seen);
        // Posted from this thread and still not delivered on the spot, so the event is pending
        // when the queue is destroyed at the end of the block.
        queue->postEvent(nullptr, ADNCI_MSG_CONNECTED);
    }
    // The count isn't tied to one queue, so it is compared with its value now and not with zero.
    const uint64_t delivered = MobileDevice::deliveredEventCount();
    // Gives the left-over work its chance to run. Without this the checks below would pass
    // whatever the queue did.
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.events.empty());
    EXPECT_EQ(MobileDevice::deliveredEventCount(), delivered);
}

TEST(LibimobiledeviceBackend, HandlesItNeverGaveFailWithoutReachingAPhone)
{
    LibimobiledeviceBackend backend;
    // Nothing is mapped at such low addresses, so a backend that followed these handles instead of
    // looking them up would crash here.
    auto* device = reinterpret_cast<am_device*>(uintptr_t(42));
    auto* connection = reinterpret_cast<afc_connection*>(uintptr_t(43));
    service_conn_t service = 0;
    afc_connection* opened = nullptr;
    afc_file_ref ref = 0;
    char buffer[4];
    uint32_t length = sizeof buffer;
    EXPECT_NE(backend.deviceConnect(device), 0);
    // Answers yes or no, so 0 means not paired, while for the calls around it 0 means success.
    EXPECT_EQ(backend.deviceIsPaired(device), 0);
    EXPECT_NE(backend.deviceStartSession(device), 0);
    EXPECT_NE(backend.deviceStartService(device, "com.apple.afc", &service), 0);
    EXPECT_NE(backend.connectionOpen(7, &opened), 0);
    EXPECT_NE(backend.fileRefOpen(connection, "/x", 1, &ref), 0);
    EXPECT_NE(backend.fileRefRead(connection, 1, buffer, &length), 0);
    EXPECT_NE(backend.fileRefWrite(connection, 1, buffer, sizeof buffer), 0);
    EXPECT_NE(backend.postNotification(7, "name"), 0);
}

// One story in one process, as the library is opened once: handles it never gave don't open it, and the first
// call that needs it opens OpenSSL with it.
TEST(PhoneLibrary, OpenedByTheFirstCallThatNeedsItAndOpenSslWithIt)
{
    // If a library were already mapped, by linking or by an earlier test in this process, the
    // later checks would prove nothing.
    ASSERT_FALSE(anyPhoneLibraryMapped()) << "this test links libimobiledevice or OpenSSL instead of opening them";
    const std::shared_ptr<PhoneLibrary> library = PhoneLibrary::system();
    {
        // Shares the library object with the test, so a call that opened it would show both here
        // and in the mappings.
        LibimobiledeviceBackend backend(library);
        auto* device = reinterpret_cast<am_device*>(uintptr_t(42));
        service_conn_t service = 0;
        EXPECT_NE(backend.deviceConnect(device), 0);
        EXPECT_NE(backend.deviceStartService(device, "com.apple.afc", &service), 0);
        EXPECT_NE(backend.devicePair(device), 0);
    }
    EXPECT_FALSE(anyPhoneLibraryMapped());

    // This is the call that opens the library. The checks on OpenSSL below hold although the test
    // never asks for it by name.
    EXPECT_NE(library->entries(), nullptr);
    EXPECT_EQ(library->failure(), "");
    EXPECT_TRUE(mapped("libimobiledevice"));
    EXPECT_TRUE(mapped("libssl") && mapped("libcrypto"));
}

TEST(PhoneLibrary, OneThatCantBeOpenedSaysWhyAndStaysShut)
{
    // Two ways to fail: a file the loader can't find, reported by its name, and one that loads but
    // lacks a needed function, reported by that function. The second case needs that libplist to
    // be installed, or the load itself would fail.
    const struct {
        const char* name;
        const char* said;
    } cases[] = {
        {"libbrevallo-no-such-phone-library.so.0", "libbrevallo-no-such-phone-library.so.0"},
        {"libplist-2.0.so.3", "idevice_new_with_options"}, // a library, but without libimobiledevice's functions
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneLibrary library(c.name);
        EXPECT_EQ(library.entries(), nullptr);
        EXPECT_NE(library.failure().find(c.said), std::string::npos) << library.failure();
        EXPECT_EQ(library.entries(), nullptr) << "asked once, answered the same way after";
    }
}

TEST(SimulatedPhone, PathsStayInsideTheFileArea)
{
    QTemporaryDir dir;
    // The file area is a folder inside the temporary one, so a path that escaped by one level
    // would land where the test can see it.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("area")));
    auto phone = std::make_shared<SimulatedPhone>(dir.filePath(QStringLiteral("area")));
    MobileDevice::setBackend(phone);
    Seen seen;
    // Subscribed before the phone is attached. The device handle used below comes from that event.
    ASSERT_EQ(AMDeviceNotificationSubscribe(record, 0, 0, &seen, nullptr), 0);
    phone->attach();
    ASSERT_TRUE(pump([&] { return seen.events.size() == 1; }));
    am_device* device = seen.events[0].first;
    service_conn_t service = 0;
    afc_connection* connection = nullptr;
    // Each step needs the one before it: connect, check the pairing, start a session, start the
    // service, open the file connection. Hence the asserts.
    ASSERT_EQ(AMDeviceConnect(device), 0);
    ASSERT_NE(AMDeviceIsPaired(device), 0);
    ASSERT_EQ(AMDeviceStartSession(device), 0);
    ASSERT_EQ(AMDeviceStartService(device, "com.apple.afc", &service, nullptr), 0);
    ASSERT_EQ(AFCConnectionOpen(service, 0, &connection), 0);
    afc_file_ref ref = 0;
    // Opening with 3 creates a missing file, as the last open shows, so a path that got through
    // would leave a file called outside.
    EXPECT_NE(AFCFileRefOpen(connection, "/../outside", 3, &ref), 0);
    EXPECT_NE(AFCFileRefOpen(connection, "relative", 3, &ref), 0);
    EXPECT_NE(AFCRemovePath(connection, "/"), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("outside"))));
    // Dots that stay inside the area are fine: this comes to /ok. The test makes no folder called
    // inside, so the path has to be shortened before it reaches the disk.
    EXPECT_EQ(AFCFileRefOpen(connection, "/inside/../ok", 3, &ref), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("area/ok"))));
    // The backend is shared by the whole process, and the folder behind this phone goes away with
    // the test.
    MobileDevice::setBackend(nullptr);
}

TEST(SimulatedPhone, OnlyAMissingFileAnswersObjectNotFound)
{
    struct Case {
        int error;
        afc_result_t answer;
    };
    // ENOTDIR counts as missing too, since a path that runs through a plain file can't exist. The
    // last three must not be 8: a file that is there but can't be read would then be taken for an
    // absent one.
    const Case cases[] = {{ENOENT, 8},  {ENOTDIR, 8}, {EACCES, 10}, {EPERM, 10}, {EROFS, 10}, {EISDIR, 9},
                          {ENOSPC, 18}, {ENXIO, 15},  {ELOOP, 20},  {EIO, 20},   {EMFILE, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        EXPECT_EQ(SimulatedPhone::afcErrorFor(c.error), c.answer);
    }
}
