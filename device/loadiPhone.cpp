/*
 * Attaches phones, moves files to and from them over AFC, and takes and releases their sync lock.
 * A device notification runs the attach sequence, which fills the shared userDataIphone record
 * with the file connection and the notification proxy; the file and sync functions work through
 * that record. Their failures go through failed(), which keeps the cause for the calling thread
 * and returns -1, and a success clears it. startToSync must succeed before endsync has a lock to
 * release. A detach is counted in an atomic, so a lock wait on another thread notices it.
 */
#include "device/loadiPhone.h"

#include "device/PhoneLogging.h"
#include "device/PhoneStatus.h"
#include "platform/kit/NotificationCenter.h"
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

userDataIphone* user_Data = nullptr;

namespace {

constexpr const char* kNotifyServiceName = "com.apple.mobile.notification_proxy";
constexpr const char* kSyncLockFile = "/com.apple.itunes.lock_sync";
constexpr const char* kSyncWillStart = "com.apple.itunes-mobdev.syncWillStart";
constexpr const char* kSyncLockRequest = "com.apple.itunes-mobdev.syncLockRequest";
constexpr const char* kSyncDidStart = "com.apple.itunes-mobdev.syncDidStart";
constexpr const char* kSyncDidFinish = "com.apple.itunes-mobdev.syncDidFinish";
constexpr const char* kSyncFailedToStart = "com.apple.itunes-mobdev.syncFailedToStart";
// The leading dot and the fixed start tell an unfinished upload from a ringtone in the same
// folder.
constexpr const char* kPartialPrefix = ".brevallo-partial";
// With a one-second pause after each refusal, a busy lock is given up after about 15 seconds.
constexpr int kLockTries = 15;
constexpr uint64_t kMaxTransferBytes = UINT32_MAX; // sizes are 32-bit: 4 GiB and more is refused
constexpr uint64_t kModeRead = 1;
constexpr uint64_t kModeLock = 2;
constexpr uint64_t kModeWrite = 3;

// Which numbering a code belongs to: the families overlap.
enum class Family { Local, Afc, Np, Lockdownd };

// One per thread: lastPhoneError() must be called on the thread that ran the failed operation,
// before that thread's next one.
thread_local PhoneError t_lastError;
// Detaches seen so far: a sync-lock wait that outlives a phone ends at once.
std::atomic<uint64_t> g_detaches{0};

// Reads a code only within its own family, since the same number can differ between them: -5 is a
// lost connection from lockdownd but a failed transfer from the proxy. Codes not listed become
// TransferFailed. The lockdownd codes are sorted out after the switch.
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

// Clears this thread's failure, so lastPhoneError() tests false after a success and no older cause
// is shown for it.
void succeeded()
{
    t_lastError = PhoneError{};
}

// Keeps the failure for lastPhoneError(); always -1, the failure result of the file functions.
int failed(Family family, int code, const char* what, std::optional<PhoneError::Cause> cause = std::nullopt)
{
    // A cause given by the caller wins over the table, for callers that know more than the code
    // says: takeLock reports Busy whatever the last answer was.
    t_lastError.cause = cause.value_or(causeFor(family, code));
    t_lastError.family = QString::fromLatin1(familyName(family));
    t_lastError.code = code;
    // A phone's answer keeps its number in the text, as in "AFCFileRefRead answered 5"; a local
    // failure has no code worth showing.
    t_lastError.text = family == Family::Local
                           ? QString::fromUtf8(what)
                           : QStringLiteral("%1 answered %2").arg(QString::fromUtf8(what)).arg(code);
    qCDebug(lcPhone).noquote() << "failed:" << t_lastError.text;
    return -1;
}

// No attached phone behind the record: nothing was asked of a phone.
int noPhone()
{
    return failed(Family::Local, 0, "no phone is attached", PhoneError::Cause::Detached);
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

// Counts bytes, not characters, so a name outside ASCII reaches the limit sooner. A path of
// exactly kMaxDevicePathBytes still passes. The callers test for null first, as strlen needs.
bool tooLong(const char* path)
{
    return std::strlen(path) > kMaxDevicePathBytes;
}

// unique_ptr doesn't call its deleter on null, so a failed fopen never reaches fclose.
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
    // The pairs end with a failed read or a null key. The value is turned into a number before the
    // dictionary is closed, so no pointer into it is used afterwards.
    while (AFCKeyValueRead(info, &key, &value) == 0 && key != nullptr && value != nullptr) {
        if (std::strcmp(key, "st_size") == 0) {
            size = std::strtoull(value, nullptr, 10);
            break;
        }
    }
    AFCKeyValueClose(info);
    return size;
}

// The record can exist before any phone is attached; the open AFC connection is what shows that
// files can be reached.
bool openedDeviceSide(userDataIphone* data)
{
    return data != nullptr && data->afcConnection != nullptr;
}

// The defaults describe a phone that could not even be connected to, which is what attachSequence
// returns then. `mounted` goes with Ready only.
struct AttachOutcome {
    bool mounted = false;
    PhoneState state = PhoneState::NoPhone;
};

// A passcode answer is the one refusal told apart here; any other is shown as missing trust.
PhoneState refusedBy(mach_error_t answer)
{
    return answer == kAMDPasswordProtectedError ? PhoneState::Locked : PhoneState::NeedsTrust;
}

// The steps after the connection, in order; the first that fails ends them.
AttachOutcome attachConnected(userDataIphone* data)
{
    am_device* device = data->device;
    if (AMDeviceIsPaired(device) == 0)
        return {false, PhoneState::NeedsTrust};
    if (const mach_error_t answer = AMDeviceValidatePairing(device))
        return {false, refusedBy(answer)};
    if (const mach_error_t answer = AMDeviceStartSession(device))
        return {false, refusedBy(answer)};
    // The phone took our pairing: what it refuses now, it refuses until it is unlocked.
    if (AMDeviceStartService(device, cli_afc_name, &data->afcService, nullptr) != 0)
        return {false, PhoneState::Locked};
    if (AFCConnectionOpen(data->afcService, 0, &data->afcConnection) != 0)
        return {false, PhoneState::Locked};
    // Kept for later: startToSync and n_postNotification need it to start a fresh proxy, and
    // refuse to work while it is null.
    data->serviceDevice = device;
    if (AMDeviceStartService(device, kNotifyServiceName, &data->notifyService, nullptr) == 0)
        return {true, PhoneState::Ready};
    // The proxy gets one more try after two seconds. The session lock is held meanwhile, so others
    // who take it wait too.
    Sleep::seconds(2.0);
    if (AMDeviceStartService(device, kNotifyServiceName, &data->notifyService, nullptr) == 0)
        return {true, PhoneState::Ready};
    return {false, PhoneState::Locked};
}

// Every step of the attach sequence. The lockdown connection goes once the services are started: the phone
// drops an idle one anyway, and a later service start opens a fresh one.
AttachOutcome attachSequence(userDataIphone* data)
{
    if (AMDeviceConnect(data->device) != 0)
        return {};
    const AttachOutcome outcome = attachConnected(data);
    // Reached after a refusal as well as a success, so each successful connect has its disconnect.
    AMDeviceDisconnect(data->device);
    return outcome;
}

QString deviceName(am_device* device)
{
    // A phone that gives no name is called "iPhone", so the published name is empty only when
    // there is no phone.
    const QString name = AMDeviceCopyValue(device, nullptr, "DeviceName");
    return name.isEmpty() ? QStringLiteral("iPhone") : name;
}

// "<same folder>/.brevallo-partial-<pid>-<8 hex>": short enough for any folder's file names.
std::string partialPathFor(const std::string& devicePath)
{
    // "/a/b.m4r" gives "/a/.brevallo-partial-4711-0a1b2c3d" for process 4711. The partial file
    // shares the target's folder, so the final rename stays within it. A path without a slash puts
    // it in the root.
    const size_t slash = devicePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : devicePath.substr(0, slash);
    // An engine per thread needs no lock, and its random part keeps two uploads of one process
    // apart.
    static thread_local std::mt19937 random{std::random_device{}()};
    // The longest result is 48 characters (17 for the prefix, up to 20 for the process id, 8 for
    // the hex, 3 for separators), so nothing is cut off.
    char name[64];
    std::snprintf(name, sizeof name, "/%s-%ld-%08x", kPartialPrefix, static_cast<long>(::getpid()),
                  static_cast<unsigned>(random()));
    return folder + name;
}

// Any failure counts as absent, a broken connection too; renameIntoPlace then returns the answer
// to its first rename.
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
    // With no file at the target, the rename failed for some other reason, so nothing is removed
    // and that answer stands.
    if (first == 0 || !deviceFileExists(connection, target))
        return first;
    // If the old file can't be removed, it stays, and put_file then deletes the partial one.
    if (const afc_result_t removed = AFCRemovePath(connection, target))
        return removed;
    return AFCRenamePath(connection, partial, target);
}

} // namespace

// The file and sync functions below don't take this lock themselves, so it is up to their callers.
// It isn't recursive: a thread that holds it must not take it again.
std::mutex& sessionMutex()
{
    static std::mutex mutex;
    return mutex;
}

// `data` comes back as the context of each notification, so it must outlive the subscription.
// Returns the subscription's own answer, 0 on success, and doesn't record it for lastPhoneError().
int initDevice(userDataIphone* data)
{
    am_device_notification* subscription = nullptr;
    return AMDeviceNotificationSubscribe(notification, 0, 0, data, &subscription);
}

// Handles one attach or detach. A detach is counted, published and announced without the session
// lock; an attach runs the whole sequence under it and tells the others only after releasing it.
void notification(am_device_notification_callback_info* info, void* context)
{
    auto* data = static_cast<userDataIphone*>(context);
    if (info == nullptr || data == nullptr)
        return;
    // Messages other than attach and detach only update `device` and announce nothing.
    if (info->msg != ADNCI_MSG_CONNECTED) {
        // Only the attach sequence (this thread) reads `device`, so a detach takes no lock and is announced at
        // once, even while an upload holds the phone through its lock wait.
        data->device = info->dev;
        if (info->msg == ADNCI_MSG_DISCONNECTED) {
            // Raised before anything is announced, so a takeLock waiting on another thread gives
            // up at its next look.
            ++g_detaches;
            qCInfo(lcPhone) << "phone detached";
            PhoneStatus::instance().publish(PhoneState::NoPhone, {});
            NotificationCenter::defaultCenter().postNotification(DeviceUnMountNotification);
        }
        return;
    }
    AttachOutcome outcome;
    {
        std::lock_guard guard(sessionMutex());
        data->device = info->dev;
        outcome = attachSequence(data);
    }
    // Published before the mount is posted, so an observer of the mount that asks
    // PhoneStatus::state() already finds Ready.
    PhoneStatus::instance().publish(outcome.state,
                                    outcome.state == PhoneState::NoPhone ? QString() : deviceName(info->dev));
    qCInfo(lcPhone).noquote() << "phone attached:" << (outcome.mounted ? "ready" : "not usable:")
                              << (outcome.mounted ? QString() : t_lastError.text);
    // Posted without the session lock, so observers may use the phone at once.
    if (outcome.mounted)
        NotificationCenter::defaultCenter().postNotification(DeviceMountNotification);
}

PhoneError lastPhoneError()
{
    return t_lastError;
}

// Asks the phone to pair and publishes the answers the user can act on. Success publishes nothing
// here, and neither does an answer outside the three cases, so the published state stays as it
// was.
PairingAnswer requestPairing(am_device* device)
{
    const mach_error_t answer = AMDevicePair(device);
    const QString name = deviceName(device);
    if (answer == 0) {
        succeeded();
        return PairingAnswer::Paired;
    }
    // Recorded for all refusals before they are sorted, so lastPhoneError() has the code even for
    // PairingAnswer::Failed.
    failed(Family::Lockdownd, answer, "Pair");
    switch (answer) {
    case kAMDPairingPendingError:
        PhoneStatus::instance().publish(PhoneState::PairingPending, name);
        return PairingAnswer::Pending;
    case kAMDUserDeniedPairingError:
        PhoneStatus::instance().publish(PhoneState::PairingDeclined, name);
        return PairingAnswer::Declined;
    case kAMDPasswordProtectedError:
        PhoneStatus::instance().publish(PhoneState::Locked, name);
        return PairingAnswer::PasscodeLocked;
    default:
        return PairingAnswer::Failed;
    }
}

// Like the other file functions, returns 0 on success and -1 on failure, with the cause left in
// lastPhoneError().
int n_mkdir(const char* path, userDataIphone* data)
{
    if (data == nullptr || path == nullptr || tooLong(path))
        return failed(Family::Local, 0, "no folder path the phone can take");
    if (const afc_result_t result = AFCDirectoryCreate(data->afcConnection, path))
        return failed(Family::Afc, result, "AFCDirectoryCreate");
    succeeded();
    return 0;
}

// Sends the same AFC removal that put_file uses for its partial file, so it isn't limited to
// folders.
int n_rmdir(const char* path, userDataIphone* data)
{
    if (data == nullptr || path == nullptr || tooLong(path))
        return failed(Family::Local, 0, "no path the phone can take");
    if (const afc_result_t result = AFCRemovePath(data->afcConnection, path))
        return failed(Family::Afc, result, "AFCRemovePath");
    succeeded();
    return 0;
}

// Returns 0 when the folder is there, so the result must not be read as a boolean. It tests by
// opening: a lost connection gives -1 as well, and only lastPhoneError() tells it from a missing
// folder.
int dirExists(userDataIphone* data, const char* path)
{
    if (data == nullptr || path == nullptr || tooLong(path))
        return failed(Family::Local, 0, "no folder path the phone can take");
    afc_directory* directory = nullptr;
    if (const afc_result_t result = AFCDirectoryOpen(data->afcConnection, path, &directory))
        return failed(Family::Afc, result, "AFCDirectoryOpen");
    AFCDirectoryClose(data->afcConnection, directory);
    succeeded();
    return 0;
}

// Also 0 for yes. The file is opened for reading and closed again, so one that is there but can't
// be opened counts as missing.
int n_fileExists(const char* path, userDataIphone* data)
{
    if (data == nullptr || path == nullptr || tooLong(path))
        return failed(Family::Local, 0, "no file path the phone can take");
    afc_file_ref ref = 0;
    if (const afc_result_t result = AFCFileRefOpen(data->afcConnection, path, kModeRead, &ref))
        return failed(Family::Afc, result, "AFCFileRefOpen");
    AFCFileRefClose(data->afcConnection, ref);
    succeeded();
    return 0;
}

// Returns 0 for a missing file, an empty one and one too big alike, and records no failure.
// 4294967295 bytes is the largest size returned; one byte more gives 0.
uint32_t get_file_size(afc_connection* connection, const char* path)
{
    if (path == nullptr)
        return 0;
    const std::optional<uint64_t> size = deviceFileSize(connection, path);
    // A size that does not fit is no size at all, never a wrapped one.
    return size && *size <= kMaxTransferBytes ? static_cast<uint32_t>(*size) : 0;
}

// Reads the phone's whole file into memory, closes it, and only then makes the local one, so a
// failure on the phone's side leaves the local path untouched.
int get_file(userDataIphone* data, const char* localPath, const char* devicePath)
{
    if (!openedDeviceSide(data))
        return noPhone();
    if (localPath == nullptr || devicePath == nullptr)
        return failed(Family::Local, 0, "no path given");
    if (tooLong(localPath) || tooLong(devicePath)) {
        say("getfile: Path too long !");
        return failed(Family::Local, 0, "path too long");
    }
    afc_connection* connection = data->afcConnection;
    afc_file_ref ref = 0;
    if (const afc_result_t result = AFCFileRefOpen(connection, devicePath, kModeRead, &ref)) {
        say("getfile: Failed to open remote file !");
        return failed(Family::Afc, result, "AFCFileRefOpen");
    }
    // No readable size becomes 0 and is refused below together with an empty file.
    const uint64_t size = deviceFileSize(connection, devicePath).value_or(0);
    if (size > kMaxTransferBytes)
        say("getfile: Cannot read file of 4 GiB or more !");
    if (size == 0 || size > kMaxTransferBytes) {
        // From here on, each way out has to close the handle first, since nothing does it
        // automatically.
        AFCFileRefClose(connection, ref);
        return failed(Family::Local, 0, size == 0 ? "the phone's file is empty or has no size" : "file too big");
    }
    std::vector<char> buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        say("getfile: could not allocate buffer. Aborting.");
        AFCFileRefClose(connection, ref);
        return failed(Family::Local, 0, "out of memory");
    }
    // Goes in as the bytes wanted and comes back as the bytes read, hence the comparison with
    // size.
    uint32_t count = static_cast<uint32_t>(size);
    // A short read would leave a copy that looks complete: it is a failed read.
    const afc_result_t read = AFCFileRefRead(connection, ref, buffer.data(), &count);
    if (read != 0 || count != size) {
        say("getfile: Failed to read from remote file ");
        AFCFileRefClose(connection, ref);
        return read != 0 ? failed(Family::Afc, read, "AFCFileRefRead") : failed(Family::Local, 0, "short read");
    }
    if (const afc_result_t result = AFCFileRefClose(connection, ref)) {
        say("getfile: Failed to close remote file ");
        return failed(Family::Afc, result, "AFCFileRefClose");
    }
    // QSaveFile writes to a temporary file and replaces the target on commit. Leaving before that
    // discards it, so an older local file survives a failed write.
    QSaveFile local(QFile::decodeName(localPath));
    if (!local.open(QIODevice::WriteOnly)) {
        sayPath("getfile: Failed to open local file: ", localPath);
        return failed(Family::Local, 0, "the local file can't be made");
    }
    if (local.write(buffer.data(), static_cast<qint64>(count)) != static_cast<qint64>(count) || !local.commit()) {
        sayPath("getfile: Failed to write local file: ", localPath);
        return failed(Family::Local, 0, "the local file can't be written");
    }
    succeeded();
    return 0;
}

// Sends a local file under a partial name and renames it once it is written and closed, so the
// target's name never stands for a half-sent file. When the write, close or rename fails, the
// partial file is removed and the cause of that first failure is kept.
int put_file(userDataIphone* data, const char* localPath, const char* devicePath)
{
    if (!openedDeviceSide(data))
        return noPhone();
    if (localPath == nullptr || devicePath == nullptr)
        return failed(Family::Local, 0, "no path given");
    const std::string partial = partialPathFor(devicePath);
    // The partial path is checked as well: with a short file name it is longer than the target's
    // own path.
    if (tooLong(localPath) || tooLong(devicePath) || partial.size() > kMaxDevicePathBytes) {
        say("putfile: Path too long !");
        return failed(Family::Local, 0, "path too long");
    }
    std::unique_ptr<FILE, FileCloser> local(std::fopen(localPath, "rb"));
    struct stat info {
    };
    // Asks the open handle rather than the path, so the size belongs to the very file that is read
    // below.
    if (!local || fstat(fileno(local.get()), &info) != 0) {
        sayPath("putfile: Failed to open local file ", localPath);
        return failed(Family::Local, 0, "the local file can't be opened");
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (size == 0) {
        say("putfile: Cannot write file with size !");
        return failed(Family::Local, 0, "the local file is empty");
    }
    if (size > kMaxTransferBytes) {
        say("putfile: Cannot write file of 4 GiB or more !");
        return failed(Family::Local, 0, "file too big");
    }
    std::vector<char> buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        say("putfile: Could not allocate buffer.  Aborting.");
        return failed(Family::Local, 0, "out of memory");
    }
    // A file that shrank since its size was taken gives fewer bytes, and nothing has been sent
    // yet.
    if (std::fread(buffer.data(), 1, size, local.get()) != size) {
        sayPath("putfile: Failed to read local file ", localPath);
        return failed(Family::Local, 0, "the local file can't be read");
    }
    // All bytes are in memory now, so the local file needn't stay open during the transfer.
    local.reset();

    afc_connection* connection = data->afcConnection;
    afc_file_ref ref = 0;
    if (const afc_result_t result = AFCFileRefOpen(connection, partial.c_str(), kModeWrite, &ref)) {
        say("putfile: Failed to open remote file!");
        return failed(Family::Afc, result, "AFCFileRefOpen");
    }
    // The size was checked against the 32-bit limit above, so the cast loses nothing.
    if (const afc_result_t result = AFCFileRefWrite(connection, ref, buffer.data(), static_cast<uint32_t>(size))) {
        say("putfile: Failed to write to remote file! ");
        // Closed before it is removed. Neither answer is looked at, since the failed write is the
        // one to report.
        AFCFileRefClose(connection, ref);
        AFCRemovePath(connection, partial.c_str());
        return failed(Family::Afc, result, "AFCFileRefWrite");
    }
    // A failed close is a failed upload: the partial file must not be renamed over a good one.
    if (const afc_result_t result = AFCFileRefClose(connection, ref)) {
        say("putfile: Failed to close remote file!");
        AFCRemovePath(connection, partial.c_str());
        return failed(Family::Afc, result, "AFCFileRefClose");
    }
    if (const afc_result_t result = renameIntoPlace(connection, partial.c_str(), devicePath)) {
        say("putfile: Failed to rename remote file!");
        AFCRemovePath(connection, partial.c_str());
        return failed(Family::Afc, result, "AFCRenamePath");
    }
    succeeded();
    return 0;
}

namespace {

// Sets the handle to 0, so a second call does nothing and the next post() opens a new connection.
void closeNotifier(userDataIphone* data)
{
    if (data->notifyService != 0)
        AMDServiceConnectionInvalidate(data->notifyService);
    data->notifyService = 0;
}

// A proxy that failed is the phone gone only when its file service is gone too.
int notifierFailed(userDataIphone* data, Family family, int code, const char* what)
{
    afc_dictionary* info = nullptr;
    const afc_result_t afc = AFCFileInfoOpen(data->afcConnection, "/", &info);
    if (afc == 0)
        AFCKeyValueClose(info);
    const bool gone = causeFor(Family::Afc, afc) == PhoneError::Cause::Detached;
    return failed(family, code, what, gone ? PhoneError::Cause::Detached : PhoneError::Cause::TransferFailed);
}

// A fresh notification-proxy connection in place of any before it.
int openNotifier(userDataIphone* data)
{
    closeNotifier(data);
    // Started into a local, so a failure leaves the record at 0 and not at a half-made handle.
    service_conn_t service = 0;
    if (const mach_error_t result = AMDeviceStartService(data->serviceDevice, kNotifyServiceName, &service, nullptr))
        return notifierFailed(data, Family::Lockdownd, result, "AMDeviceStartService");
    data->notifyService = service;
    return 0;
}

// Tries the open proxy first and, if there is none or it fails, once more over a fresh one. The
// first failure isn't recorded, as only the second decides the result.
int post(userDataIphone* data, const char* name)
{
    if (data->notifyService != 0 && AMDPostNotification(data->notifyService, name, nullptr) == 0)
        return 0;
    if (openNotifier(data) != 0)
        return -1;
    if (const mach_error_t result = AMDPostNotification(data->notifyService, name, nullptr))
        return notifierFailed(data, Family::Np, result, "AMDPostNotification");
    return 0;
}

// The sync won't start: the phone is told so, and its connection goes. Keeps the failure already recorded.
int abandonSync(userDataIphone* data)
{
    qCWarning(lcPhone).noquote() << "the sync could not start:" << t_lastError.text;
    // The answer is ignored: going through post() could replace the recorded failure with a new
    // one.
    if (data->notifyService != 0)
        AMDPostNotification(data->notifyService, kSyncFailedToStart, nullptr);
    closeNotifier(data);
    return -1;
}

// Asks for the lock up to kLockTries times, a second apart. `detaches` is the count the caller
// read at its start: if it was 3 and is now 4, a phone went away and the wait is over.
int takeLock(userDataIphone* data, uint64_t detaches)
{
    afc_result_t result = 0;
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        result = AFCFileRefLock(data->afcConnection, data->syncLockFile);
        if (result == 0)
            return 0;
        // A phone that went ends the wait at once; only a busy lock is worth waiting for.
        if (causeFor(Family::Afc, result) == PhoneError::Cause::Detached || g_detaches.load() != detaches)
            return failed(Family::Afc, result, "AFCFileRefLock", PhoneError::Cause::Detached);
        Sleep::seconds(1.0);
        // Looked at again, since the phone may have gone during the pause, and another request
        // would only fail.
        if (g_detaches.load() != detaches)
            return failed(Family::Afc, result, "AFCFileRefLock", PhoneError::Cause::Detached);
    }
    // The tries are used up with the phone still there, so the cause is Busy, with the phone's
    // last answer as the code.
    return failed(Family::Afc, result, "AFCFileRefLock", PhoneError::Cause::Busy);
}

} // namespace

// Runs the sync handshake in order: announce the start, open the lock file, request the lock, take
// it, and say that the sync has begun. The first step that fails ends it through abandonSync,
// which keeps that step's cause for lastPhoneError().
int startToSync(userDataIphone* data)
{
    if (data == nullptr || data->afcConnection == nullptr || data->serviceDevice == nullptr)
        return noPhone();
    // Read before the first message, so a detach during any later step shows up as a changed count
    // in takeLock.
    const uint64_t detaches = g_detaches.load();
    // Starts on a fresh proxy, not on one left from the attach or an earlier post.
    if (openNotifier(data) != 0 || post(data, kSyncWillStart) != 0)
        return abandonSync(data);
    if (const afc_result_t result =
            AFCFileRefOpen(data->afcConnection, kSyncLockFile, kModeLock, &data->syncLockFile)) {
        failed(Family::Afc, result, "AFCFileRefOpen");
        return abandonSync(data);
    }
    if (post(data, kSyncLockRequest) != 0 || takeLock(data, detaches) != 0)
        return abandonSync(data);
    if (post(data, kSyncDidStart) != 0)
        return abandonSync(data);
    qCDebug(lcPhone) << "sync lock taken";
    succeeded();
    return 0;
}

// Releases what startToSync took: unlock, close the lock file, announce the end, drop the proxy. A
// second call finds no handle and fails.
int endsync(userDataIphone* data)
{
    if (data == nullptr || data->syncLockFile == 0 || data->afcConnection == nullptr)
        return failed(Family::Local, 0, "no sync lock is held");
    // A failed unlock keeps the handle in the record, so the call can be repeated.
    if (const afc_result_t result = AFCFileRefUnlock(data->afcConnection, data->syncLockFile))
        return failed(Family::Afc, result, "AFCFileRefUnlock");
    AFCFileRefClose(data->afcConnection, data->syncLockFile);
    // Cleared before the announcement: even if that fails and -1 is returned, the lock is no
    // longer held.
    data->syncLockFile = 0;
    const int posted = post(data, kSyncDidFinish);
    // Closed whether or not the message went out; the failure that post() recorded is left as it
    // is.
    closeNotifier(data);
    if (posted != 0)
        return -1;
    succeeded();
    return 0;
}

// Sends one message outside the handshake and, unlike endsync, leaves the proxy open for the next
// one.
int n_postNotification(userDataIphone* data, const char* name)
{
    if (data == nullptr || data->afcConnection == nullptr || data->serviceDevice == nullptr || name == nullptr)
        return noPhone();
    if (post(data, name) != 0)
        return -1;
    succeeded();
    return 0;
}
