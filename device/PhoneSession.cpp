/*
 * Tracks the attached phone and runs file transfers, pairing and the sync handshake on it. A
 * connect event fills m_record with the file and notification services, and the file functions,
 * startToSync() and endsync() then work through that record. The int functions return 0 or -1 and
 * leave the reason in m_lastError, which a success clears. startToSync() must succeed before
 * endsync(), because the lock file handle it stores is what endsync() releases. The detach counter
 * ties the two halves together: an unplug raises it, and a wait for the sync lock compares it with
 * the value it started from.
 */
#include "device/PhoneSession.h"

#include "device/PhoneLogging.h"
#include "platform/kit/Sleep.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr const char* kNotifyServiceName = "com.apple.mobile.notification_proxy";
constexpr const char* kSyncLockFile = "/com.apple.itunes.lock_sync";
// A sync posts these in order: syncWillStart, syncLockRequest once the lock file is open,
// syncDidStart once the lock is held, and syncDidFinish after the unlock. syncFailedToStart takes
// the place of the rest when a step before the end of startToSync() fails.
constexpr const char* kSyncWillStart = "com.apple.itunes-mobdev.syncWillStart";
constexpr const char* kSyncLockRequest = "com.apple.itunes-mobdev.syncLockRequest";
constexpr const char* kSyncDidStart = "com.apple.itunes-mobdev.syncDidStart";
constexpr const char* kSyncDidFinish = "com.apple.itunes-mobdev.syncDidFinish";
constexpr const char* kSyncFailedToStart = "com.apple.itunes-mobdev.syncFailedToStart";
constexpr const char* kPartialPrefix = ".brevallo-partial";
// One wait of a second follows each failed try, so a lock that stays taken is given up after about
// 15 seconds.
constexpr int kLockTries = 15;
// Each second of the lock wait is slept in steps, so a stop is heard within one of them.
constexpr int kLockWaitSteps = 10;
constexpr uint64_t kMaxTransferBytes = UINT32_MAX; // sizes are 32-bit: 4 GiB and more is refused
// Open modes for AFCFileRefOpen: get_file() and n_fileExists() read, put_file() writes its partial
// file, and startToSync() opens the lock file with the lock mode.
constexpr uint64_t kModeRead = 1;
constexpr uint64_t kModeLock = 2;
constexpr uint64_t kModeWrite = 3;

// Which numbering a code belongs to: the families overlap.
enum class Family { Local, Afc, Np, Lockdownd };

// The same number means different things per family: 19 is Busy from AFC but a plain
// TransferFailed from the notification proxy. A code not listed for its family falls back to
// TransferFailed, so a new code still gives a cause other than None and the error still tests
// true.
PhoneError::Cause causeFor(Family family, int code)
{
    switch (family) {
    case Family::Local:
        return PhoneError::Cause::TransferFailed;
    case Family::Afc:
        if (code == 11 || code == 30) // not connected (a stale handle too), the usbmuxd link broke
            return PhoneError::Cause::Detached;
        return code == 19 ? PhoneError::Cause::Busy : PhoneError::Cause::TransferFailed;
    case Family::Np:
        return code == -1 || code == -3 ? PhoneError::Cause::Detached : PhoneError::Cause::TransferFailed;
    // Leaves the switch for the lockdownd checks below, the one family that can end in Locked or
    // NotTrusted.
    case Family::Lockdownd:
        break;
    }
    if (code == kAMDPasswordProtectedError)
        return PhoneError::Cause::Locked;
    if (code == kAMDInvalidHostIDError || code == kAMDUserDeniedPairingError || code == kAMDPairingPendingError ||
        code == -20 || code == -29 || code == -31) // missing host id, missing or invalid pair record
        return PhoneError::Cause::NotTrusted;
    if (code == -1 || code == -3 || code == -5 || code == -8) // stale handle, gone, TLS or usbmuxd link broke
        return PhoneError::Cause::Detached;
    return PhoneError::Cause::TransferFailed;
}

const char* familyName(Family family)
{
    switch (family) {
    case Family::Afc:
        return "afc";
    case Family::Np:
        return "np";
    case Family::Lockdownd:
        return "lockdownd";
    case Family::Local:
        break;
    }
    return "";
}

// Keeps the failure for lastPhoneError(); always -1, the failure result of the file functions.
int failed(PhoneError& last, Family family, int code, const char* what,
           std::optional<PhoneError::Cause> cause = std::nullopt)
{
    // A cause given by the caller wins over the table. Local failures rely on this, since their
    // code is 0 and the table knows them just as TransferFailed; a stopped lock wait passes
    // Cancelled, for example.
    last.cause = cause.value_or(causeFor(family, code));
    last.family = QString::fromLatin1(familyName(family));
    last.code = code;
    // For a phone's answer, `what` is the call's name, giving "AFCFileRefOpen answered 8" for code
    // 8. For a local failure it is already the whole message, and a code of 0 would add nothing.
    last.text = family == Family::Local ? QString::fromUtf8(what)
                                        : QStringLiteral("%1 answered %2").arg(QString::fromUtf8(what)).arg(code);
    qCDebug(lcPhone).noquote() << "failed:" << last.text;
    return -1;
}

// No attached phone behind the record: nothing was asked of a phone.
int noPhone(PhoneError& last)
{
    return failed(last, Family::Local, 0, "no phone is attached", PhoneError::Cause::Detached);
}

// Wipes the previous failure too, so lastPhoneError() can't report an old cause after a call that
// worked.
int succeeded(PhoneError& last)
{
    last = PhoneError{};
    return 0;
}

// A failed transfer is a warning in the phone's log; standard output belongs to the command line's results.
void say(const char* line)
{
    qCWarning(lcPhone).noquote() << line;
}

void sayPath(const char* before, const char* path)
{
    qCWarning(lcPhone).noquote() << QString::fromUtf8(before) + QFile::decodeName(path);
}

// Counts bytes, not characters, so an accented letter in UTF-8 takes two or more. A path of
// exactly kMaxDevicePathBytes still passes. The pointer must not be null; callers check that
// first.
bool tooLong(const char* path)
{
    return std::strlen(path) > kMaxDevicePathBytes;
}

// unique_ptr calls its deleter just for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Reads "st_size"; nullopt when the attributes can't be opened (with the message) or hold no size.
std::optional<uint64_t> deviceFileSize(afc_connection* connection, const char* path)
{
    afc_dictionary* info = nullptr;
    if (AFCFileInfoOpen(connection, path, &info) != 0) {
        sayPath("AFCFileInfoOpen: could not open file ", path);
        return std::nullopt;
    }
    std::optional<uint64_t> size;
    const char* key = nullptr;
    const char* value = nullptr;
    // Keys and values come in pairs until the read fails or gives a null key, which marks the end
    // of the list.
    while (AFCKeyValueRead(info, &key, &value) == 0 && key != nullptr && value != nullptr) {
        if (std::strcmp(key, "st_size") == 0) {
            // Turned into a number before the dictionary is closed, so nothing points into it
            // afterwards. Text that isn't a number gives 0, which the callers treat like an empty
            // file.
            size = std::strtoull(value, nullptr, 10);
            break;
        }
    }
    AFCKeyValueClose(info);
    return size;
}

bool openedDeviceSide(const userDataIphone& data)
{
    return data.afcConnection != nullptr;
}

// One AFC call on a device path; refused without asking the phone when none is attached or the path can't go to
// it.
int pathCall(const userDataIphone& data, PhoneError& last, const char* path, const char* refusal, const char* what,
             const std::function<afc_result_t()>& call)
{
    // The order matters: a missing phone is reported as Detached even when the path is bad as
    // well, and `call` runs only after both checks, so the lambdas can use the connection and the
    // path without testing them again.
    if (!openedDeviceSide(data))
        return noPhone(last);
    if (path == nullptr || tooLong(path))
        return failed(last, Family::Local, 0, refusal);
    if (const afc_result_t result = call())
        return failed(last, Family::Afc, result, what);
    return succeeded(last);
}

// `mounted` is true only together with Ready. The default value stands for a phone that could not
// be connected to.
struct AttachOutcome {
    bool mounted = false;
    PhoneState state = PhoneState::NoPhone;
};

// Only the passcode answer means Locked. Every other refusal, whatever its code, is shown as a
// missing trust between phone and computer.
PhoneState refusedBy(mach_error_t answer)
{
    return answer == kAMDPasswordProtectedError ? PhoneState::Locked : PhoneState::NeedsTrust;
}

// The steps after the connection, in order; the first that fails ends them.
AttachOutcome attachConnected(userDataIphone& data)
{
    am_device* device = data.device;
    if (AMDeviceIsPaired(device) == 0)
        return {false, PhoneState::NeedsTrust};
    if (const mach_error_t answer = AMDeviceValidatePairing(device))
        return {false, refusedBy(answer)};
    // Services are started inside a session, and a session needs a valid pairing, so these three
    // checks can't change places with the service starts below.
    if (const mach_error_t answer = AMDeviceStartSession(device))
        return {false, refusedBy(answer)};
    // The phone took our pairing: what it refuses now, it refuses until it is unlocked.
    if (AMDeviceStartService(device, cli_afc_name, &data.afcService, nullptr) != 0)
        return {false, PhoneState::Locked};
    if (AFCConnectionOpen(data.afcService, 0, &data.afcConnection) != 0)
        return {false, PhoneState::Locked};
    // openNotifier() starts later proxy connections on this device, and startToSync() refuses to
    // run while it is null. It is set once the file service is open.
    data.serviceDevice = device;
    if (AMDeviceStartService(device, kNotifyServiceName, &data.notifyService, nullptr) == 0)
        return {true, PhoneState::Ready};
    // A first refusal of the notification proxy is not final: the same start is tried once more
    // after two seconds, and a second refusal leaves the phone not mounted even though its file
    // service opened.
    Sleep::seconds(2.0);
    if (AMDeviceStartService(device, kNotifyServiceName, &data.notifyService, nullptr) == 0)
        return {true, PhoneState::Ready};
    return {false, PhoneState::Locked};
}

// Every step of the attach sequence. The lockdown connection goes once the services are started: the phone
// drops an idle one anyway, and a later service start opens a fresh one.
AttachOutcome attachSequence(userDataIphone& data)
{
    const mach_error_t connected = AMDeviceConnect(data.device);
    // Told apart from other connection errors because no phone is at fault here: the library that
    // talks to phones is not there. Any other error gives the default outcome, NoPhone.
    if (connected == kPhoneLibraryMissingError)
        return {false, PhoneState::LibraryMissing};
    if (connected != 0)
        return {};
    // The steps sit in their own function so that each of its early returns still comes back here
    // and the disconnect below runs after success and failure alike.
    const AttachOutcome outcome = attachConnected(data);
    AMDeviceDisconnect(data.device);
    return outcome;
}

QString deviceName(am_device* device)
{
    const QString name = AMDeviceCopyValue(device, nullptr, "DeviceName");
    return name.isEmpty() ? QStringLiteral("iPhone") : name;
}

// "<same folder>/.brevallo-partial-<pid>-<8 hex>": short enough for any folder's file names.
std::string partialPathFor(const std::string& devicePath)
{
    const size_t slash = devicePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : devicePath.substr(0, slash);
    std::random_device random;
    // The fixed parts take 28 characters and a long has at most 20, so 64 leaves room for the
    // terminator.
    char name[64];
    std::snprintf(name, sizeof name, "/%s-%ld-%08x", kPartialPrefix, static_cast<long>(::getpid()),
                  static_cast<unsigned>(random()));
    return folder + name;
}

bool deviceFileExists(afc_connection* connection, const char* path)
{
    afc_dictionary* info = nullptr;
    if (AFCFileInfoOpen(connection, path, &info) != 0)
        return false;
    AFCKeyValueClose(info);
    return true;
}

// 0, or the phone's answer to the last rename. A phone whose rename does not replace an existing file gets
// that file removed first; the new one is complete in the partial file by then.
afc_result_t renameIntoPlace(afc_connection* connection, const char* partial, const char* target)
{
    const afc_result_t first = AFCRenamePath(connection, partial, target);
    // When no target is in the way, the rename failed for another reason and removing something
    // would not help, so the first answer is returned as it is.
    if (first == 0 || !deviceFileExists(connection, target))
        return first;
    if (const afc_result_t removed = AFCRemovePath(connection, target))
        return removed;
    return AFCRenamePath(connection, partial, target);
}

} // namespace

PhoneSession::PhoneSession()
{
    // Lets PhoneState travel as a signal argument through queued connections, which copy arguments
    // by their registered type.
    qRegisterMetaType<PhoneState>("PhoneState");
}

PhoneSession::~PhoneSession() = default;

// The subscription carries `this` as its context, so the returned handle must be reset before the
// session is destroyed; otherwise an event would reach a dead object. When subscribing fails the
// handle is empty and isActive() is false.
DeviceSubscription PhoneSession::initDevice()
{
    am_device_notification* subscription = nullptr;
    if (AMDeviceNotificationSubscribe(&PhoneSession::deviceEvent, 0, 0, this, &subscription) != 0)
        return {};
    return DeviceSubscription(subscription);
}

// The C callback can't be a member function, so the session comes back through `context`.
void PhoneSession::deviceEvent(am_device_notification_callback_info* info, void* context)
{
    if (info != nullptr && context != nullptr)
        static_cast<PhoneSession*>(context)->notification(*info);
}

void PhoneSession::notification(const am_device_notification_callback_info& info)
{
    if (info.msg == ADNCI_MSG_CONNECTED) {
        attach(info.dev);
        return;
    }
    m_record.device = info.dev;
    // Messages other than connect and disconnect stop at updating the recorded device.
    if (info.msg == ADNCI_MSG_DISCONNECTED)
        announceDetach();
}

void PhoneSession::announceDetach()
{
    // Raised before the status and the signal go out, so a lock wait on another thread can already
    // see the unplug when listeners react. A counter also catches a quick replug: a wait that
    // began at 3 finds 4 and stops, where a flag might have been set back by then.
    ++m_detaches;
    qCInfo(lcPhone) << "phone detached";
    m_status.publish(PhoneState::NoPhone, {});
    emit deviceUnMounted();
}

void PhoneSession::attach(am_device* device)
{
    m_record.device = device;
    const AttachOutcome outcome = attachSequence(m_record);
    // Published before deviceMounted() is emitted, so a slot that asks for the state finds Ready
    // and not the previous one. A phone that could not be connected to is published without a
    // name.
    m_status.publish(outcome.state, outcome.state == PhoneState::NoPhone ? QString() : deviceName(device));
    qCInfo(lcPhone).noquote() << "phone attached:" << (outcome.mounted ? "ready" : "not usable");
    if (outcome.mounted)
        emit deviceMounted();
}

PairingAnswer PhoneSession::requestPairing()
{
    am_device* device = m_record.device;
    if (device == nullptr) {
        noPhone(m_lastError);
        return PairingAnswer::Failed;
    }
    const mach_error_t answer = AMDevicePair(device);
    const QString name = deviceName(device);
    if (answer == 0) {
        succeeded(m_lastError);
        return PairingAnswer::Paired;
    }
    // Recorded before the switch, so every answer but success leaves its code for the alert.
    // Pending and declined pairing both have the cause NotTrusted there; the return value is what
    // tells them apart.
    failed(m_lastError, Family::Lockdownd, answer, "Pair");
    switch (answer) {
    case kAMDPairingPendingError:
        m_status.publish(PhoneState::PairingPending, name);
        return PairingAnswer::Pending;
    case kAMDUserDeniedPairingError:
        m_status.publish(PhoneState::PairingDeclined, name);
        return PairingAnswer::Declined;
    case kAMDPasswordProtectedError:
        m_status.publish(PhoneState::Locked, name);
        return PairingAnswer::PasscodeLocked;
    // An unexpected answer leaves the published state as it was, since it says nothing certain
    // about trust or the passcode.
    default:
        return PairingAnswer::Failed;
    }
}

int PhoneSession::n_mkdir(const char* path)
{
    return pathCall(m_record, m_lastError, path, "no folder path the phone can take", "AFCDirectoryCreate",
                    [&] { return AFCDirectoryCreate(m_record.afcConnection, path); });
}

// Also takes file paths: it asks AFC to remove whatever the path names.
int PhoneSession::n_rmdir(const char* path)
{
    return pathCall(m_record, m_lastError, path, "no path the phone can take", "AFCRemovePath",
                    [&] { return AFCRemovePath(m_record.afcConnection, path); });
}

int PhoneSession::dirExists(const char* path)
{
    return pathCall(m_record, m_lastError, path, "no folder path the phone can take", "AFCDirectoryOpen", [&] {
        afc_directory* directory = nullptr;
        const afc_result_t result = AFCDirectoryOpen(m_record.afcConnection, path, &directory);
        // Opening is the test itself, so a handle obtained this way is closed at once and only the
        // result of opening counts.
        if (result == 0)
            AFCDirectoryClose(m_record.afcConnection, directory);
        return result;
    });
}

int PhoneSession::n_fileExists(const char* path)
{
    return pathCall(m_record, m_lastError, path, "no file path the phone can take", "AFCFileRefOpen", [&] {
        afc_file_ref ref = 0;
        const afc_result_t result = AFCFileRefOpen(m_record.afcConnection, path, kModeRead, &ref);
        if (result == 0)
            AFCFileRefClose(m_record.afcConnection, ref);
        return result;
    });
}

// 0 stands for a null path, unreadable attributes, an empty file and one of 4 GiB or more alike.
// 4294967295 bytes is the largest size returned. m_lastError is left untouched, so it can't
// explain a 0 from here.
uint32_t PhoneSession::get_file_size(const char* path)
{
    if (path == nullptr)
        return 0;
    const std::optional<uint64_t> size = deviceFileSize(m_record.afcConnection, path);
    // A size that does not fit is no size at all, never a wrapped one.
    return size && *size <= kMaxTransferBytes ? static_cast<uint32_t>(*size) : 0;
}

int PhoneSession::get_file(const char* localPath, const char* devicePath)
{
    if (!openedDeviceSide(m_record))
        return noPhone(m_lastError);
    if (localPath == nullptr || devicePath == nullptr)
        return failed(m_lastError, Family::Local, 0, "no path given");
    if (tooLong(localPath) || tooLong(devicePath)) {
        say("getfile: Path too long !");
        return failed(m_lastError, Family::Local, 0, "path too long");
    }
    afc_connection* connection = m_record.afcConnection;
    afc_file_ref ref = 0;
    if (const afc_result_t result = AFCFileRefOpen(connection, devicePath, kModeRead, &ref)) {
        say("getfile: Failed to open remote file !");
        return failed(m_lastError, Family::Afc, result, "AFCFileRefOpen");
    }
    const uint64_t size = deviceFileSize(connection, devicePath).value_or(0);
    if (size > kMaxTransferBytes)
        say("getfile: Cannot read file of 4 GiB or more !");
    // From here to the close, each failing path closes the handle itself. The result of that close
    // is ignored so that the first failure is the one recorded.
    if (size == 0 || size > kMaxTransferBytes) {
        AFCFileRefClose(connection, ref);
        return failed(m_lastError, Family::Local, 0,
                      size == 0 ? "the phone's file is empty or has no size" : "file too big");
    }
    std::vector<char> buffer;
    // The whole file is held in memory, up to almost 4 GiB, so running out is turned into an
    // ordinary failure with the remote handle closed instead of an exception leaving the function.
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        say("getfile: could not allocate buffer. Aborting.");
        AFCFileRefClose(connection, ref);
        return failed(m_lastError, Family::Local, 0, "out of memory");
    }
    // Goes in as the number of bytes wanted and comes back as the number read.
    uint32_t count = static_cast<uint32_t>(size);
    // A short read would leave a copy that looks complete: it is a failed read.
    const afc_result_t read = AFCFileRefRead(connection, ref, buffer.data(), &count);
    if (read != 0 || count != size) {
        say("getfile: Failed to read from remote file ");
        AFCFileRefClose(connection, ref);
        return read != 0 ? failed(m_lastError, Family::Afc, read, "AFCFileRefRead")
                         : failed(m_lastError, Family::Local, 0, "short read");
    }
    if (const afc_result_t result = AFCFileRefClose(connection, ref)) {
        say("getfile: Failed to close remote file ");
        return failed(m_lastError, Family::Afc, result, "AFCFileRefClose");
    }
    // The local file is touched only after the phone's file has been read in full. QSaveFile
    // writes to a temporary file and replaces the target in commit(), so a failed write leaves an
    // existing local file as it was.
    QSaveFile local(QFile::decodeName(localPath));
    if (!local.open(QIODevice::WriteOnly)) {
        sayPath("getfile: Failed to open local file: ", localPath);
        return failed(m_lastError, Family::Local, 0, "the local file can't be made");
    }
    if (local.write(buffer.data(), static_cast<qint64>(count)) != static_cast<qint64>(count) || !local.commit()) {
        sayPath("getfile: Failed to write local file: ", localPath);
        return failed(m_lastError, Family::Local, 0, "the local file can't be written");
    }
    succeeded(m_lastError);
    return 0;
}

int PhoneSession::put_file(const char* localPath, const char* devicePath)
{
    if (!openedDeviceSide(m_record))
        return noPhone(m_lastError);
    if (localPath == nullptr || devicePath == nullptr)
        return failed(m_lastError, Family::Local, 0, "no path given");
    // Must follow the null check, because a std::string can't be built from a null pointer. Its
    // length is checked on its own: for a short file name such as "a.m4r" the partial path is
    // longer than the target's.
    const std::string partial = partialPathFor(devicePath);
    if (tooLong(localPath) || tooLong(devicePath) || partial.size() > kMaxDevicePathBytes) {
        say("putfile: Path too long !");
        return failed(m_lastError, Family::Local, 0, "path too long");
    }
    std::unique_ptr<FILE, FileCloser> local(std::fopen(localPath, "rb"));
    struct stat info {
    };
    // The size is taken from the open handle, not the path, so it belongs to the very file that is
    // read below.
    if (!local || fstat(fileno(local.get()), &info) != 0) {
        sayPath("putfile: Failed to open local file ", localPath);
        return failed(m_lastError, Family::Local, 0, "the local file can't be opened");
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (size == 0) {
        say("putfile: Cannot write file with size !");
        return failed(m_lastError, Family::Local, 0, "the local file is empty");
    }
    if (size > kMaxTransferBytes) {
        say("putfile: Cannot write file of 4 GiB or more !");
        return failed(m_lastError, Family::Local, 0, "file too big");
    }
    std::vector<char> buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        say("putfile: Could not allocate buffer.  Aborting.");
        return failed(m_lastError, Family::Local, 0, "out of memory");
    }
    // A file that shrank after fstat gives fewer bytes and is refused. If it grew, just the bytes
    // counted then are sent.
    if (std::fread(buffer.data(), 1, size, local.get()) != size) {
        sayPath("putfile: Failed to read local file ", localPath);
        return failed(m_lastError, Family::Local, 0, "the local file can't be read");
    }
    // All data is in the buffer, so the local file isn't kept open during the transfer.
    local.reset();

    afc_connection* connection = m_record.afcConnection;
    afc_file_ref ref = 0;
    // The data goes to the partial file, so a link that breaks halfway leaves the old target
    // intact and no half-written file under the real name.
    if (const afc_result_t result = AFCFileRefOpen(connection, partial.c_str(), kModeWrite, &ref)) {
        say("putfile: Failed to open remote file!");
        return failed(m_lastError, Family::Afc, result, "AFCFileRefOpen");
    }
    if (const afc_result_t result = AFCFileRefWrite(connection, ref, buffer.data(), static_cast<uint32_t>(size))) {
        say("putfile: Failed to write to remote file! ");
        // Closed before it is removed. Both results are ignored: on a broken link they fail too,
        // and the write's answer is the one worth keeping.
        AFCFileRefClose(connection, ref);
        AFCRemovePath(connection, partial.c_str());
        return failed(m_lastError, Family::Afc, result, "AFCFileRefWrite");
    }
    // A failed close counts as a failed transfer, since the contents can't be relied on; only a
    // file that closed properly is renamed over the target.
    if (const afc_result_t result = AFCFileRefClose(connection, ref)) {
        say("putfile: Failed to close remote file!");
        AFCRemovePath(connection, partial.c_str());
        return failed(m_lastError, Family::Afc, result, "AFCFileRefClose");
    }
    if (const afc_result_t result = renameIntoPlace(connection, partial.c_str(), devicePath)) {
        say("putfile: Failed to rename remote file!");
        AFCRemovePath(connection, partial.c_str());
        return failed(m_lastError, Family::Afc, result, "AFCRenamePath");
    }
    succeeded(m_lastError);
    return 0;
}

namespace {

// Can be called repeatedly: the zero marks that no connection is open, and post() opens a new one
// when it sees it.
void closeNotifier(userDataIphone& data)
{
    if (data.notifyService != 0)
        AMDServiceConnectionInvalidate(data.notifyService);
    data.notifyService = 0;
}

// A proxy that failed is the phone gone only when its file service is gone too.
int notifierFailed(userDataIphone& data, PhoneError& last, Family family, int code, const char* what)
{
    afc_dictionary* info = nullptr;
    // Asks for the root folder's attributes as a probe of the file service. An answer of 30 means
    // the phone is gone and gives Detached; 0 means it is still there and gives TransferFailed.
    // The code and family recorded stay those of the proxy's failure, not the probe's.
    const afc_result_t afc = AFCFileInfoOpen(data.afcConnection, "/", &info);
    if (afc == 0)
        AFCKeyValueClose(info);
    const bool gone = causeFor(Family::Afc, afc) == PhoneError::Cause::Detached;
    return failed(last, family, code, what, gone ? PhoneError::Cause::Detached : PhoneError::Cause::TransferFailed);
}

// A fresh notification-proxy connection in place of any before it.
int openNotifier(userDataIphone& data, PhoneError& last)
{
    // Zeroes notifyService first, so if the start below fails no stale connection is left for
    // post() or abandonSync() to use.
    closeNotifier(data);
    service_conn_t service = 0;
    if (const mach_error_t result = AMDeviceStartService(data.serviceDevice, kNotifyServiceName, &service, nullptr))
        return notifierFailed(data, last, Family::Lockdownd, result, "AMDeviceStartService");
    data.notifyService = service;
    return 0;
}

// Tries the open connection first and, when there is none or it fails, opens a fresh one and posts
// once more. A connection that has gone stale between two posts therefore costs one retry, not a
// failed sync.
int post(userDataIphone& data, PhoneError& last, const char* name)
{
    if (data.notifyService != 0 && AMDPostNotification(data.notifyService, name, nullptr) == 0)
        return 0;
    if (openNotifier(data, last) != 0)
        return -1;
    if (const mach_error_t result = AMDPostNotification(data.notifyService, name, nullptr))
        return notifierFailed(data, last, Family::Np, result, "AMDPostNotification");
    return 0;
}

// The sync won't start: the phone is told so, and its connection goes. Keeps the failure already recorded.
int abandonSync(userDataIphone& data, const PhoneError& last)
{
    qCWarning(lcPhone).noquote() << "the sync could not start:" << last.text;
    // Posted directly and not through post(), which could open a new connection and overwrite the
    // failure that `last` holds.
    if (data.notifyService != 0)
        AMDPostNotification(data.notifyService, kSyncFailedToStart, nullptr);
    closeNotifier(data);
    return -1;
}

// False when `cancelled` said so meanwhile; it is asked every tenth of the second.
bool waitASecond(const std::function<bool()>& cancelled)
{
    if (!cancelled) {
        Sleep::seconds(1.0);
        return true;
    }
    // Ten sleeps of 0.1 s with a question before each. A stop that arrives during the fourth sleep
    // is heard before the fifth, and the question after the loop catches one that arrives during
    // the last.
    for (int step = 0; step < kLockWaitSteps; ++step) {
        if (cancelled())
            return false;
        Sleep::seconds(1.0 / kLockWaitSteps);
    }
    return !cancelled();
}

// `detaches` is the counter's value when the sync began and `detached` the live counter; any
// difference means the phone was unplugged meanwhile, even if one is attached again.
int takeLock(userDataIphone& data, PhoneError& last, const std::atomic<uint64_t>& detached, uint64_t detaches,
             const std::function<bool()>& cancelled)
{
    afc_result_t result = 0;
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        result = AFCFileRefLock(data.afcConnection, data.syncLockFile);
        if (result == 0)
            return 0;
        // A phone that went ends the wait at once; only a busy lock is worth waiting for.
        if (causeFor(Family::Afc, result) == PhoneError::Cause::Detached || detached.load() != detaches)
            return failed(last, Family::Afc, result, "AFCFileRefLock", PhoneError::Cause::Detached);
        if (!waitASecond(cancelled))
            return failed(last, Family::Local, 0, "stopped while waiting for the sync lock",
                          PhoneError::Cause::Cancelled);
        // Checked again after the wait, so the next try doesn't use the connection of a phone that
        // left during that second. `result` still holds the last lock answer, and the cause is set
        // to Detached by hand because that answer may only say busy.
        if (detached.load() != detaches)
            return failed(last, Family::Afc, result, "AFCFileRefLock", PhoneError::Cause::Detached);
    }
    return failed(last, Family::Afc, result, "AFCFileRefLock", PhoneError::Cause::Busy);
}

} // namespace

int PhoneSession::startToSync(const std::function<bool()>& cancelled)
{
    if (m_record.afcConnection == nullptr || m_record.serviceDevice == nullptr)
        return noPhone(m_lastError);
    // Read before the first message goes out, so an unplug during any later step counts as a
    // change once takeLock() compares.
    const uint64_t detaches = m_detaches.load();
    // Starts with a new proxy connection even if an older one is open, then posts over it. If
    // either fails, the || stops there and m_lastError already holds the reason.
    if (openNotifier(m_record, m_lastError) != 0 || post(m_record, m_lastError, kSyncWillStart) != 0)
        return abandonSync(m_record, m_lastError);
    if (const afc_result_t result =
            AFCFileRefOpen(m_record.afcConnection, kSyncLockFile, kModeLock, &m_record.syncLockFile)) {
        failed(m_lastError, Family::Afc, result, "AFCFileRefOpen");
        return abandonSync(m_record, m_lastError);
    }
    // The request goes out before the first lock try, so whoever holds the lock on the phone can
    // be asked to let go while takeLock() waits.
    if (post(m_record, m_lastError, kSyncLockRequest) != 0 ||
        takeLock(m_record, m_lastError, m_detaches, detaches, cancelled) != 0)
        return abandonSync(m_record, m_lastError);
    // Posted only with the lock held. The handle stays in m_record.syncLockFile until endsync()
    // unlocks and closes it.
    if (post(m_record, m_lastError, kSyncDidStart) != 0)
        return abandonSync(m_record, m_lastError);
    qCDebug(lcPhone) << "sync lock taken";
    succeeded(m_lastError);
    return 0;
}

int PhoneSession::endsync()
{
    if (!openedDeviceSide(m_record))
        return noPhone(m_lastError);
    if (m_record.syncLockFile == 0)
        return failed(m_lastError, Family::Local, 0, "no sync lock is held");
    // A failed unlock returns with the handle still stored, so endsync() can be called again.
    if (const afc_result_t result = AFCFileRefUnlock(m_record.afcConnection, m_record.syncLockFile))
        return failed(m_lastError, Family::Afc, result, "AFCFileRefUnlock");
    AFCFileRefClose(m_record.afcConnection, m_record.syncLockFile);
    // Zeroed once the lock is released, so a second endsync() is refused with "no sync lock is
    // held" and doesn't unlock a closed handle.
    m_record.syncLockFile = 0;
    const int posted = post(m_record, m_lastError, kSyncDidFinish);
    closeNotifier(m_record);
    // The connection is closed before this test, so it goes either way. A -1 from here means only
    // the finish message failed; the lock is already released.
    if (posted != 0)
        return -1;
    succeeded(m_lastError);
    return 0;
}

// Works outside a sync too: endsync() closes the proxy connection, and post() then opens one for
// this message, which stays open for the next.
int PhoneSession::n_postNotification(const char* name)
{
    if (m_record.afcConnection == nullptr || m_record.serviceDevice == nullptr || name == nullptr)
        return noPhone(m_lastError);
    if (post(m_record, m_lastError, name) != 0)
        return -1;
    succeeded(m_lastError);
    return 0;
}
