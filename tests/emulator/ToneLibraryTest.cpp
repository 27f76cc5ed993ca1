/*
 * Checks the tone library of a FakePhone whose AFC root is a temporary directory. Tests build the
 * index in memory with add(), put it on disk with writeIndex(), and compare what the library lists
 * before and after something makes it read again. Two of them also attach the phone to a
 * FakeUsbmuxd and talk to it through libimobiledevice, to post notifications or to hold the index
 * lock as a host would.
 */
#include "tests/emulator/PhoneEmulator.h"

#include <gtest/gtest.h>

#include <libimobiledevice/afc.h>
#include <libimobiledevice/libimobiledevice.h>
#include <libimobiledevice/lockdown.h>
#include <libimobiledevice/notification_proxy.h>
#include <plist/plist.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace emulator;
namespace fs = std::filesystem;

namespace {

constexpr const char* Udid = "00008030-0000EMULATED02";

struct PlistFree {
    void operator()(plist_t p) const { plist_free(p); }
};
using Plist = std::unique_ptr<void, PlistFree>;

// A null argument leaves its key out, which is how the incomplete entries are made.
Plist entry(const char* guid, const char* name)
{
    Plist dict(plist_new_dict());
    if (guid) {
        plist_dict_set_item(dict.get(), "GUID", plist_new_string(guid));
    }
    if (name) {
        plist_dict_set_item(dict.get(), "Name", plist_new_string(name));
    }
    return dict;
}

void setUint(const Plist& dict, const char* key, uint64_t value)
{
    plist_dict_set_item(dict.get(), key, plist_new_uint(value));
}

void setText(const Plist& dict, const char* key, const char* value)
{
    plist_dict_set_item(dict.get(), key, plist_new_string(value));
}

class ToneLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // writeIndex() creates no folders, so the index's folder has to exist before a test
        // writes; the media folder is created here for add().
        makeFileArea(m_dir.file("afc"), newestPhoneModel());
        fs::create_directories(m_dir.file("afc") + ToneLibrary::MediaFolder);
    }

    // Changes the in-memory index and, unless `withFile` is false, the media folder; the library
    // can't see the entry until writeIndex() has run.
    void add(const char* file, Plist dict, bool withFile = true)
    {
        // The parent dictionary takes ownership of the node, hence release(); otherwise it would
        // be freed twice.
        plist_dict_set_item(m_ringtones, file, dict.release());
        if (withFile) {
            std::ofstream(m_dir.file("afc") + ToneLibrary::MediaFolder + "/" + file) << "tone";
        }
    }

    // Writes the whole in-memory index over the old file, but doesn't tell the library, whose
    // cached list stays as it was.
    void writeIndex(bool binary)
    {
        char* bytes = nullptr;
        uint32_t length = 0;
        if (binary) {
            plist_to_bin(m_top.get(), &bytes, &length);
        } else {
            plist_to_xml(m_top.get(), &bytes, &length);
        }
        std::ofstream(m_dir.file("afc") + ToneLibrary::IndexPath, std::ios::binary | std::ios::trunc)
            .write(bytes, length);
        std::free(bytes);
    }

    // The order of these members matters: m_phone is built from m_dir's path, and the initializer
    // of m_ringtones stores its node in m_top.
    TempDir m_dir;
    FakePhone m_phone{Udid, m_dir.file("afc")};
    Plist m_top{plist_new_dict()};
    // Borrowed from m_top, which frees it; entries added through this pointer are therefore part
    // of what writeIndex() writes.
    plist_t m_ringtones = [this] {
        plist_t ringtones = plist_new_dict();
        plist_dict_set_item(m_top.get(), "Ringtones", ringtones);
        return ringtones;
    }();
};

std::vector<std::string> names(const std::vector<Tone>& tones)
{
    std::vector<std::string> out;
    for (const Tone& tone : tones) {
        out.push_back(tone.name);
    }
    return out;
}

} // namespace

TEST_F(ToneLibraryTest, TakesOnlyEntriesWithTextGuidAndNameAndAFileAndSortsThemByKind)
{
    Plist full = entry("AAAAAAAAAAAAAAAA", "Full");
    // Needs 63 bits, so a reading that passed through 32 bits would show up in the comparison
    // below.
    setUint(full, "PID", 0x7123456789ABCDEFull);
    setUint(full, "Total Time", 29500);
    setText(full, "Media Kind", "ringtone");
    Plist alert = entry("BBBBBBBBBBBBBBBB", "Alert");
    setText(alert, "Media Kind", "tone");
    // The GUID is present but is a number, so the entry must be refused for its type, not for a
    // missing key.
    Plist numberGuid(plist_new_dict());
    setUint(numberGuid, "GUID", 12);
    setText(numberGuid, "Name", "Number GUID");
    add("full.m4r", std::move(full));
    add("alert.m4r", std::move(alert));
    add("plain.m4r", entry("CCCCCCCCCCCCCCCC", "Plain"));
    add("noname.m4r", entry("DDDDDDDDDDDDDDDD", nullptr));
    add("noguid.m4r", entry(nullptr, "No GUID"));
    add("number.m4r", std::move(numberGuid));
    add("nofile.m4r", entry("EEEEEEEEEEEEEEEE", "No file"), false);
    // The value is a string instead of a dictionary, so it is skipped before any of its fields are
    // looked up.
    plist_dict_set_item(m_ringtones, "text.m4r", plist_new_string("not an entry"));

    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        writeIndex(binary);
        // Without this the second pass would be answered from the cache filled by the XML pass,
        // and the binary form would never be read.
        m_phone.toneLibrary().restart();
        const SoundsList list = m_phone.toneLibrary().soundsList();
        // Of the eight entries five are dropped: no name, no GUID, numeric GUID, no file, not a
        // dictionary. "Plain" has no "Media Kind" and so counts as a ringtone.
        EXPECT_EQ(names(list.ringtones), (std::vector<std::string>{"Full", "Plain"}));
        EXPECT_EQ(names(list.textTones), std::vector<std::string>{"Alert"});
        // Stops the test here if the size is wrong, since the elements are indexed below.
        ASSERT_EQ(list.ringtones.size(), 2u);
        const Tone& tone = list.ringtones[0];
        EXPECT_EQ(tone.file, "full.m4r");
        EXPECT_EQ(tone.identifier(), "itunes:AAAAAAAAAAAAAAAA");
        EXPECT_EQ(tone.pid, 0x7123456789ABCDEFull);
        EXPECT_EQ(tone.totalTimeMs, 29500);
        EXPECT_EQ(list.ringtones[1].pid, std::nullopt);
    }
}

TEST_F(ToneLibraryTest, AnUnreadableOrMissingIndexListsNothing)
{
    const std::string index = m_dir.file("afc") + ToneLibrary::IndexPath;
    // An empty file, XML that breaks off with "Ringtones" as a string, and a binary header
    // followed by garbage.
    for (const std::string& bytes :
         {std::string(), std::string("<plist><dict><key>Ringtones</key><string/>"), std::string("bplist00garbage")}) {
        std::ofstream(index, std::ios::binary | std::ios::trunc) << bytes;
        m_phone.toneLibrary().restart();
        const SoundsList list = m_phone.toneLibrary().soundsList();
        EXPECT_TRUE(list.ringtones.empty() && list.textTones.empty()) << bytes;
    }
    // Now there is no file at all, which must also give an empty list and no exception.
    fs::remove(index);
    m_phone.toneLibrary().restart();
    EXPECT_TRUE(m_phone.toneLibrary().soundsList().ringtones.empty());
}

TEST_F(ToneLibraryTest, TheListStaysAsReadUntilRingtoneAddedArrivesOrThePhoneRestarts)
{
    add("one.m4r", entry("1111111111111111", "One"));
    writeIndex(false);
    ToneLibrary& library = m_phone.toneLibrary();
    EXPECT_EQ(names(library.soundsList().ringtones), std::vector<std::string>{"One"});
    add("two.m4r", entry("2222222222222222", "Two"));
    // The file now lists both tones while the cache still holds only "One".
    writeIndex(false);

    FakeUsbmuxd mux(m_dir.file("mux"));
    useEmulatorSocket(mux.socketPath());
    ASSERT_TRUE(mux.start());
    // The fixture owns m_phone as a plain member, so the shared pointer gets a deleter that does
    // nothing.
    auto phone = std::shared_ptr<FakePhone>(&m_phone, [](FakePhone*) {});
    mux.attach(phone);
    idevice_t device = nullptr;
    ASSERT_EQ(idevice_new(&device, Udid), IDEVICE_E_SUCCESS);
    lockdownd_client_t lockdown = nullptr;
    ASSERT_EQ(lockdownd_client_new_with_handshake(device, &lockdown, "brevallo-test"), LOCKDOWN_E_SUCCESS);
    lockdownd_service_descriptor_t service = nullptr;
    ASSERT_EQ(lockdownd_start_service(lockdown, "com.apple.mobile.notification_proxy", &service), LOCKDOWN_E_SUCCESS);
    np_client_t np = nullptr;
    ASSERT_EQ(np_client_new(device, service, &np), NP_E_SUCCESS);
    // The post is handled on another thread, so this polls every 5 ms for up to 15 seconds. The
    // final comparison is exact: a surplus notification fails it too.
    auto heard = [&](size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (m_phone.notifications().size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return m_phone.notifications().size() == count;
    };

    // The sync's own names don't make the library read again; RingtoneAdded does.
    EXPECT_EQ(np_post_notification(np, "com.apple.itunes-mobdev.syncDidFinish"), NP_E_SUCCESS);
    // Waiting first gives the next check its meaning: an unchanged list proves nothing while the
    // name is still on its way.
    ASSERT_TRUE(heard(1));
    EXPECT_EQ(names(library.soundsList().ringtones), std::vector<std::string>{"One"});
    EXPECT_EQ(np_post_notification(np, ToneLibrary::RingtoneAdded), NP_E_SUCCESS);
    ASSERT_TRUE(heard(2));
    EXPECT_EQ(names(library.soundsList().ringtones), (std::vector<std::string>{"One", "Two"}));
    // One read for the first soundsList() and one for RingtoneAdded; attaching the phone found the
    // cache filled and added none.
    EXPECT_EQ(library.reads(), 2);

    plist_dict_remove_item(m_ringtones, "one.m4r");
    writeIndex(true);
    EXPECT_EQ(names(library.soundsList().ringtones), (std::vector<std::string>{"One", "Two"}));
    library.restart();
    EXPECT_EQ(names(library.soundsList().ringtones), std::vector<std::string>{"Two"});
    // restart() itself reads nothing; the third read came from the soundsList() call after it.
    EXPECT_EQ(library.reads(), 3);

    // The clients go before the device they were opened on, and the mux that carries their
    // connections stops last.
    np_client_free(np);
    lockdownd_service_descriptor_free(service);
    lockdownd_client_free(lockdown);
    idevice_free(device);
    mux.stop();
}

TEST_F(ToneLibraryTest, AChosenToneThatIsNoLongerListedRingsTheDefault)
{
    add("one.m4r", entry("1111111111111111", "One"));
    writeIndex(false);
    ToneLibrary& library = m_phone.toneLibrary();
    library.chooseRingtone("itunes:1111111111111111");
    EXPECT_EQ(library.ringingTone(), "itunes:1111111111111111");
    plist_dict_remove_item(m_ringtones, "one.m4r");
    writeIndex(false);
    EXPECT_EQ(library.ringingTone(), "itunes:1111111111111111"); // still the list it read
    library.restart();
    // The stored choice hasn't changed; only the answer falls back, because the fresh list no
    // longer has that GUID.
    EXPECT_EQ(library.ringingTone(), ToneLibrary::DefaultRingtone);
}

TEST_F(ToneLibraryTest, ThePhonesOwnDeletionWaitsForNoHostButNotUnderTheHostsIndexLock)
{
    add("one.m4r", entry("1111111111111111", "One"));
    add("two.m4r", entry("2222222222222222", "Two"));
    writeIndex(false);
    ToneLibrary& library = m_phone.toneLibrary();
    // Fills the cache, so the list checked after the deletion also shows that deleteOnPhone()
    // refreshed it.
    EXPECT_EQ(library.soundsList().ringtones.size(), 2u);

    FakeUsbmuxd mux(m_dir.file("mux"));
    useEmulatorSocket(mux.socketPath());
    ASSERT_TRUE(mux.start());
    mux.attach(std::shared_ptr<FakePhone>(&m_phone, [](FakePhone*) {}));
    idevice_t device = nullptr;
    ASSERT_EQ(idevice_new(&device, Udid), IDEVICE_E_SUCCESS);
    afc_client_t afc = nullptr;
    ASSERT_EQ(afc_client_start_service(device, &afc, "brevallo-test"), AFC_E_SUCCESS);
    uint64_t lock = 0;
    ASSERT_EQ(afc_file_open(afc, ToneLibrary::IndexLockPath, AFC_FOPEN_RW, &lock), AFC_E_SUCCESS);
    // While this handle holds the lock, the library's callback finds an owner for the lock path,
    // and the deletion is refused before the index is touched.
    ASSERT_EQ(afc_file_lock(afc, lock, AFC_LOCK_EX), AFC_E_SUCCESS);
    EXPECT_FALSE(library.deleteOnPhone("1111111111111111"));
    // Closing the handle is what gives up the lock here; no separate unlock is sent, and the
    // deletion below depends on it.
    ASSERT_EQ(afc_file_close(afc, lock), AFC_E_SUCCESS);

    EXPECT_TRUE(library.deleteOnPhone("1111111111111111"));
    // The GUID has left the index, so the second attempt finds no entry and returns false.
    EXPECT_FALSE(library.deleteOnPhone("1111111111111111"));
    EXPECT_EQ(names(library.soundsList().ringtones), std::vector<std::string>{"Two"});
    EXPECT_FALSE(fs::exists(m_dir.file("afc") + ToneLibrary::MediaFolder + "/one.m4r"));
    // The test wrote the index as XML, so a binary header here shows that the deletion rewrote the
    // file.
    std::ifstream in(m_dir.file("afc") + ToneLibrary::IndexPath, std::ios::binary);
    std::string magic(8, '\0');
    in.read(magic.data(), 8);
    EXPECT_EQ(magic, "bplist00");

    afc_client_free(afc);
    idevice_free(device);
    mux.stop();
}
