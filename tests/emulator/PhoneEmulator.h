#pragma once

#include "tests/emulator/ToneLibrary.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A test-only emulated phone: a fake usbmuxd on a UNIX socket with fake phones behind it, speaking the usbmuxd,
// lockdownd (with a TLS session), AFC and notification-proxy protocols, so libimobiledevice and libusbmuxd run
// unchanged against it. Point libusbmuxd at it with useEmulatorSocket() before the first libimobiledevice call.
//
//     emulator::TempDir dir;                                  // short /tmp path, removed at the end
//     emulator::FakeUsbmuxd mux(dir.file("mux"));
//     emulator::useEmulatorSocket(mux.socketPath());
//     mux.start();
//     std::filesystem::create_directories(dir.file("afc"));
//     auto phone = std::make_shared<emulator::FakePhone>("00008030-0000EMULATED01", dir.file("afc"));
//     mux.attach(phone);                                      // paired by default; setPaired(false) at any time
//     ... idevice_event_subscribe / idevice_new(udid) / lockdownd_client_new_with_handshake / afc / np ...
//     phone->notifications(), phone->lockCalls(), files under dir.file("afc") show what the phone received.
//
// libusbmuxd reads USBMUXD_SOCKET_ADDRESS at each connection, so one subscription follows a usbmuxd that is
// stopped and started again, or replaced by one on a new path (it sees REMOVE, then ADD within about a second).
namespace emulator {

// Certificates and keys of one pairing, PEM. Made once per process (RSA-2048 key generation is slow) and shared
// by every phone; each phone's pair record names them.
struct PairingKeys {
    std::string rootCertificate;
    std::string rootPrivateKey;
    std::string hostCertificate;
    std::string hostPrivateKey;
    std::string deviceCertificate;
    std::string devicePrivateKey;
    std::string devicePublicKey; // PKCS#1 "RSA PUBLIC KEY" PEM, as lockdownd hands out DevicePublicKey
    std::string hostId;
    std::string systemBuid;
};
// Which pair record usbmuxd serves for a paired phone: ours signed with SHA-256 (the default) or with SHA-1 (as
// Debian's libimobiledevice 1.3.0 signs the records it makes), both of which the phone keeps; or a foreign one,
// with our HostID but certificates the phone never saw, whose TLS handshake the phone refuses.
enum class HostRecord { Sha256, Sha1, Foreign };
const PairingKeys& pairingKeys(HostRecord record = HostRecord::Sha256);

// The pair record (XML plist) that usbmuxd serves for a paired phone.
std::string pairRecordPlist(HostRecord record = HostRecord::Sha256);

// AFC operation codes, as they appear on the wire.
enum class AfcOperation : uint64_t {
    ReadDir = 0x03,
    Truncate = 0x07,
    RemovePath = 0x08,
    MakeDir = 0x09,
    GetFileInfo = 0x0A,
    GetDeviceInfo = 0x0B,
    FileRefOpen = 0x0D,
    Read = 0x0F,
    Write = 0x10,
    Seek = 0x11,
    Tell = 0x12,
    Close = 0x14,
    SetFileSize = 0x15,
    RenamePath = 0x18,
    Lock = 0x1B,
};

// What a phone of one iOS version says about itself, and how its lockdownd answers: from iOS 11 on, lockdownd
// no longer knows ValidatePair and answers it with an error.
// A phone that was never synced with iTunes has no /iTunes_Control/iTunes folder.
struct PhoneModel {
    std::string productVersion;
    std::string buildVersion;
    std::string productType;
    std::string deviceName;
    bool hasITunesFolder = true;
    bool knowsValidatePair() const;
};
// One model per iOS version the phone layer meets: 10.3, 12.5, 15.8, 16.7 (never synced with iTunes) and 17.5,
// oldest first.
const std::vector<PhoneModel>& phoneModels();
const PhoneModel& newestPhoneModel();
// The model for a --model text: its whole ProductVersion or just the major number ("17.5.1", "17"); null if none.
const PhoneModel* findPhoneModel(const std::string& version);
// Makes the folders a phone of this model has in its file area (the AFC root) before anything is copied.
void makeFileArea(const std::string& afcRoot, const PhoneModel& model);

// How lockdownd answers a Pair request: the user has not tapped yet, tapped Don't Trust, the phone has a
// passcode and is locked, or the user tapped Trust (the host is paired from then on).
enum class PairAnswer { Pending, Declined, PasscodeLocked, Accept };

// How long lockdownd keeps a connection that sends nothing, as a phone does (about 10 seconds).
constexpr std::chrono::milliseconds LockdownIdleTimeout{10000};

struct LockCall {
    uint64_t handle = 0;
    uint64_t operation = 0; // AFC_LOCK_SH 5, AFC_LOCK_EX 6, AFC_LOCK_UN 12
    uint64_t status = 0;    // AFC status answered: 0, or 19 (would block) while busy
};

// Counts for faults: a positive number fails that many times and then succeeds; Always fails every time.
constexpr int Always = -1;

class FakeUsbmuxd;
namespace detail {
struct PhoneState;
} // namespace detail

// One phone. The AFC root is a real folder on disk. Every accessor is thread-safe: the emulator serves from its
// own threads while the test reads and sets from its thread.
class FakePhone
{
public:
    FakePhone(std::string udid, std::string afcRoot);
    ~FakePhone();
    FakePhone(const FakePhone&) = delete;
    FakePhone& operator=(const FakePhone&) = delete;

    const std::string& udid() const;
    const std::string& afcRoot() const;
    // The DeviceID the fake usbmuxd gave at the latest attach (each attach gets a new one); 0 before any.
    uint32_t deviceId() const;

    // Paired (the default): the pair record is served and lockdownd accepts its HostID. Unpaired: ReadPairRecord
    // answers Result 2 and lockdownd answers InvalidHostID; a Pair request is recorded and answered as
    // setPairAnswer says. Forgotten: the record is still served, but the phone refuses its HostID (the user
    // reset the phone's trust settings).
    void setPaired(bool paired);
    bool paired() const;
    void setForgotten(bool forgotten);
    void setPairAnswer(PairAnswer answer); // Pending by default
    // Answers the next Pair requests in this order before setPairAnswer's answer holds again.
    void queuePairAnswers(const std::vector<PairAnswer>& answers);
    // Locked with a passcode: StartSession and Pair answer PasswordProtected until unlocked.
    void setLocked(bool locked);
    // The pair record usbmuxd serves while paired (our SHA-256 one by default).
    void setHostRecord(HostRecord record);
    // The newest model by default.
    void setModel(const PhoneModel& model);
    PhoneModel model() const;
    std::string productVersion() const;
    void setProductVersion(const std::string& version);
    // A lockdownd connection that sends nothing for this long is dropped (LockdownIdleTimeout by default).
    void setLockdownIdleTimeout(std::chrono::milliseconds timeout);
    // Off: a rename onto an existing file answers "object exists" (16) and changes nothing.
    void setRenameReplaces(bool replaces);

    // Faults. StartSession fails with the Error given ("InternalError"; "PasswordProtected" as a locked phone);
    // StartService with Error "ServiceProhibited" (for the named service, or any when empty); a Lock with AFC_LOCK_EX
    // answers 19 (would block) while busy; a read cap makes each Read answer at most that many bytes (0: no cap);
    // dropWriteAfter makes the next Write detach the phone once that many of its data bytes reached the file;
    // detachAtAfcOperation detaches the phone (its service connections drop, listeners get Detached) on receiving the
    // chosen AFC request, counted from the call, before answering it.
    void failStartSession(int times, const std::string& error = "InternalError");
    void failStartService(int times, const std::string& service = {});
    void setLockBusy(int times);
    void setReadCap(uint32_t maxBytes);
    void dropWriteAfter(uint64_t bytes);
    void detachAtAfcOperation(int number);
    void detachAtAfcOperation(AfcOperation kind, int nth = 1);
    void clearFaults();

    // Records.
    std::vector<std::string> notifications() const;    // names posted through the notification proxy
    std::vector<std::string> lockdownRequests() const; // "Request" of each lockdownd message, in order
    std::vector<std::string> startedServices() const;  // services StartService answered with a port
    std::vector<LockCall> lockCalls() const;
    int pairRequests() const; // Pair requests received (a correct host sends none)
    int validatePairRequests() const;
    int droppedIdleConnections() const; // lockdownd connections dropped for idling
    int refusedCertificates() const;    // TLS handshakes refused for the host's certificate
    int afcOperationCount() const;      // AFC requests received since the phone was made
    int openAfcConnections() const;     // live AFC service connections

    // The phone's tone library, which hears RingtoneAdded through the notification proxy.
    ToneLibrary& toneLibrary();

private:
    friend class FakeUsbmuxd;
    std::shared_ptr<detail::PhoneState> m_state; // shared with the usbmuxd threads that serve this phone
};

// A fake usbmuxd on a UNIX socket. Attach/detach send Attached/Detached to every Listen connection.
class FakeUsbmuxd
{
public:
    explicit FakeUsbmuxd(std::string socketPath);
    ~FakeUsbmuxd(); // stops
    FakeUsbmuxd(const FakeUsbmuxd&) = delete;
    FakeUsbmuxd& operator=(const FakeUsbmuxd&) = delete;

    const std::string& socketPath() const;
    // Binds and listens; false when the socket can't be made. SIGPIPE stays as the process set it: the
    // emulator's own threads hold it back, so a write to a client that went only fails.
    bool start();
    void stop();    // closes every connection and joins every thread; returns promptly; idempotent
    void restart(); // stop then start: listeners see their connection drop (REMOVE) and re-listen (ADD)

    // Attached phones are announced to listeners; a phone may be attached to one usbmuxd at a time.
    void attach(std::shared_ptr<FakePhone> phone);
    // Drops the phone's service connections and announces Detached; the phone keeps its files and records.
    void detach(const std::string& udid);
    std::vector<std::string> attachedUdids() const;
    // Tells listeners the user tapped Trust (libimobiledevice's PAIRED event); pairing state is not changed.
    void announcePaired(const std::string& udid);

    // Pair records libimobiledevice saved (SavePairRecord), by udid order of arrival. A saved record is served
    // by ReadPairRecord from then on, and a save that names its DeviceID tells listeners the phone is paired,
    // as usbmuxd does.
    std::vector<std::string> savedPairRecordIds() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Sets USBMUXD_SOCKET_ADDRESS=UNIX:<path> and turns libusbmuxd's inotify wait off. Call before subscribing.
void useEmulatorSocket(const std::string& socketPath);

// A fresh private folder under /tmp (short, so UNIX socket paths stay under 100 characters); removed by the
// destructor with everything in it.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const;
    std::string file(const std::string& name) const;

private:
    std::string m_path;
};

} // namespace emulator
