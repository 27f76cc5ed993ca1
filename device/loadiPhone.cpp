#include "device/loadiPhone.h"

#include "platform/kit/NotificationCenter.h"
#include "platform/kit/Sleep.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

userDataIphone* user_Data = nullptr;

namespace {

constexpr const char* kNotifyServiceName = "com.apple.mobile.notification_proxy";
constexpr const char* kSyncLockFile = "/com.apple.itunes.lock_sync";
constexpr const char* kSyncWillStart = "com.apple.itunes-mobdev.syncWillStart";
constexpr const char* kSyncLockRequest = "com.apple.itunes-mobdev.syncLockRequest";
constexpr const char* kSyncDidStart = "com.apple.itunes-mobdev.syncDidStart";
constexpr const char* kSyncDidFinish = "com.apple.itunes-mobdev.syncDidFinish";
constexpr const char* kPartialSuffix = ".brevallo-partial";
constexpr int kLockTries = 15;
constexpr int kLockWouldBlock = 19;                // AFC's answer for a lock held elsewhere
constexpr uint64_t kMaxTransferBytes = UINT32_MAX; // sizes are 32-bit: 4 GiB and more is refused
constexpr uint64_t kModeRead = 1;
constexpr uint64_t kModeLock = 2;
constexpr uint64_t kModeWrite = 3;

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void sayPath(const char* format, const char* path)
{
    std::printf(format, path);
    std::fflush(stdout);
}

bool tooLong(const char* path)
{
    return std::strlen(path) > kMaxDevicePathBytes;
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Reads "st_size"; nullopt when the attributes can't be opened (with the message) or hold no size.
std::optional<uint64_t> deviceFileSize(afc_connection* connection, const char* path)
{
    afc_dictionary* info = nullptr;
    if (AFCFileInfoOpen(connection, path, &info) != 0) {
        sayPath("AFCFileInfoOpen: could not open file %s !\n", path);
        return std::nullopt;
    }
    std::optional<uint64_t> size;
    const char* key = nullptr;
    const char* value = nullptr;
    while (AFCKeyValueRead(info, &key, &value) == 0 && key != nullptr && value != nullptr) {
        if (std::strcmp(key, "st_size") == 0) {
            size = std::strtoull(value, nullptr, 10);
            break;
        }
    }
    AFCKeyValueClose(info);
    return size;
}

bool openedDeviceSide(userDataIphone* data)
{
    return data != nullptr && data->afcConnection != nullptr;
}

// Every step of the attach sequence, in order; false at the first that fails.
bool attachSequence(userDataIphone* data)
{
    am_device* device = data->device;
    if (AMDeviceConnect(device) != 0)
        return false;
    if (AMDeviceIsPaired(device) == 0)
        return false;
    if (AMDeviceValidatePairing(device) != 0 || AMDeviceStartSession(device) != 0)
        return false;
    if (AMDeviceStartService(device, cli_afc_name, &data->afcService, nullptr) != 0)
        return false;
    if (AFCConnectionOpen(data->afcService, 0, &data->afcConnection) != 0)
        return false;
    if (AMDeviceStartService(device, kNotifyServiceName, &data->notifyService, nullptr) == 0)
        return true;
    Sleep::seconds(2.0);
    return AMDeviceStartService(device, kNotifyServiceName, &data->notifyService, nullptr) == 0;
}

} // namespace

std::mutex& sessionMutex()
{
    static std::mutex mutex;
    return mutex;
}

int initDevice(userDataIphone* data)
{
    am_device_notification* subscription = nullptr;
    return AMDeviceNotificationSubscribe(notification, 0, 0, data, &subscription);
}

void notification(am_device_notification_callback_info* info, void* context)
{
    auto* data = static_cast<userDataIphone*>(context);
    if (info == nullptr || data == nullptr)
        return;
    if (info->msg != ADNCI_MSG_CONNECTED) {
        // Only the attach sequence (this thread) reads `device`, so a detach takes no lock and is announced at
        // once, even while an upload holds the phone through its lock wait.
        data->device = info->dev;
        if (info->msg == ADNCI_MSG_DISCONNECTED)
            NotificationCenter::defaultCenter().postNotification(DeviceUnMountNotification);
        return;
    }
    bool mounted = false;
    {
        std::lock_guard guard(sessionMutex());
        data->device = info->dev;
        mounted = attachSequence(data);
    }
    // Posted without the session lock, so observers may use the phone at once.
    if (mounted)
        NotificationCenter::defaultCenter().postNotification(DeviceMountNotification);
}

int n_mkdir(const char* path, userDataIphone* data)
{
    if (data == nullptr || path == nullptr || tooLong(path))
        return -1;
    return AFCDirectoryCreate(data->afcConnection, path) == 0 ? 0 : -1;
}

int n_rmdir(const char* path, userDataIphone* data)
{
    if (data == nullptr || path == nullptr || tooLong(path))
        return -1;
    return AFCRemovePath(data->afcConnection, path) == 0 ? 0 : -1;
}

int dirExists(userDataIphone* data, const char* path)
{
    if (data == nullptr || path == nullptr || tooLong(path))
        return -1;
    afc_directory* directory = nullptr;
    if (AFCDirectoryOpen(data->afcConnection, path, &directory) != 0)
        return -1;
    AFCDirectoryClose(data->afcConnection, directory);
    return 0;
}

int n_fileExists(const char* path, userDataIphone* data)
{
    if (data == nullptr || path == nullptr || tooLong(path))
        return -1;
    afc_file_ref ref = 0;
    if (AFCFileRefOpen(data->afcConnection, path, kModeRead, &ref) != 0)
        return -1;
    AFCFileRefClose(data->afcConnection, ref);
    return 0;
}

uint32_t get_file_size(afc_connection* connection, const char* path)
{
    if (path == nullptr)
        return 0;
    const std::optional<uint64_t> size = deviceFileSize(connection, path);
    // A size that does not fit is no size at all, never a wrapped one.
    return size && *size <= kMaxTransferBytes ? static_cast<uint32_t>(*size) : 0;
}

int get_file(userDataIphone* data, const char* localPath, const char* devicePath)
{
    if (!openedDeviceSide(data) || localPath == nullptr || devicePath == nullptr)
        return -1;
    if (tooLong(localPath) || tooLong(devicePath)) {
        say("getfile: Path too long !");
        return -1;
    }
    afc_connection* connection = data->afcConnection;
    afc_file_ref ref = 0;
    if (AFCFileRefOpen(connection, devicePath, kModeRead, &ref) != 0) {
        say("getfile: Failed to open remote file !");
        return -1;
    }
    const uint64_t size = deviceFileSize(connection, devicePath).value_or(0);
    if (size > kMaxTransferBytes)
        say("getfile: Cannot read file of 4 GiB or more !");
    if (size == 0 || size > kMaxTransferBytes) {
        AFCFileRefClose(connection, ref);
        return -1;
    }
    std::vector<char> buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        say("getfile: could not allocate buffer. Aborting.");
        AFCFileRefClose(connection, ref);
        return -1;
    }
    uint32_t count = static_cast<uint32_t>(size);
    // A short read would leave a copy that looks complete: it is a failed read.
    if (AFCFileRefRead(connection, ref, buffer.data(), &count) != 0 || count != size) {
        say("getfile: Failed to read from remote file ");
        AFCFileRefClose(connection, ref);
        return -1;
    }
    if (AFCFileRefClose(connection, ref) != 0) {
        say("getfile: Failed to close remote file ");
        return -1;
    }
    QSaveFile local(QFile::decodeName(localPath));
    if (!local.open(QIODevice::WriteOnly)) {
        sayPath("getfile: Failed to open local file: %s !\n", localPath);
        return -1;
    }
    if (local.write(buffer.data(), static_cast<qint64>(count)) != static_cast<qint64>(count) || !local.commit()) {
        sayPath("getfile: Failed to write local file: %s !\n", localPath);
        return -1;
    }
    return 0;
}

int put_file(userDataIphone* data, const char* localPath, const char* devicePath)
{
    if (!openedDeviceSide(data) || localPath == nullptr || devicePath == nullptr)
        return -1;
    const std::string partial = std::string(devicePath) + kPartialSuffix;
    if (tooLong(localPath) || tooLong(devicePath)) {
        say("putfile: Path too long !");
        return -1;
    }
    std::unique_ptr<FILE, FileCloser> local(std::fopen(localPath, "rb"));
    struct stat info {
    };
    if (!local || fstat(fileno(local.get()), &info) != 0) {
        sayPath("putfile: Failed to open local file %s !\n", localPath);
        return -1;
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (size == 0) {
        say("putfile: Cannot write file with size !");
        return -1;
    }
    if (size > kMaxTransferBytes) {
        say("putfile: Cannot write file of 4 GiB or more !");
        return -1;
    }
    std::vector<char> buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        say("putfile: Could not allocate buffer.  Aborting.");
        return -1;
    }
    if (std::fread(buffer.data(), 1, size, local.get()) != size) {
        sayPath("putfile: Failed to read local file %s !\n", localPath);
        return -1;
    }
    local.reset();

    afc_connection* connection = data->afcConnection;
    afc_file_ref ref = 0;
    if (AFCFileRefOpen(connection, partial.c_str(), kModeWrite, &ref) != 0) {
        say("putfile: Failed to open remote file!");
        return -1;
    }
    if (AFCFileRefWrite(connection, ref, buffer.data(), static_cast<uint32_t>(size)) != 0) {
        say("putfile: Failed to write to remote file! ");
        AFCFileRefClose(connection, ref);
        AFCRemovePath(connection, partial.c_str());
        return -1;
    }
    if (AFCFileRefClose(connection, ref) != 0) {
        say("putfile: Failed to close remote file!");
        AFCRemovePath(connection, partial.c_str());
        return -1;
    }
    if (AFCRenamePath(connection, partial.c_str(), devicePath) != 0) {
        say("putfile: Failed to rename remote file!");
        AFCRemovePath(connection, partial.c_str());
        return -1;
    }
    return 0;
}

int startToSync(userDataIphone* data)
{
    if (data == nullptr || data->notifyService == 0)
        return -1;
    if (AMDPostNotification(data->notifyService, kSyncWillStart, nullptr) != 0)
        return -1;
    if (AFCFileRefOpen(data->afcConnection, kSyncLockFile, kModeLock, &data->syncLockFile) != 0)
        return -1;
    if (AMDPostNotification(data->notifyService, kSyncLockRequest, nullptr) != 0)
        return -1;
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        const int answer = AFCFileRefLock(data->afcConnection, data->syncLockFile);
        if (answer == 0)
            return 0;
        // Only a lock another program holds is worth waiting for; a phone that is gone answers otherwise.
        if (answer != kLockWouldBlock)
            return -1;
        Sleep::seconds(1.0);
    }
    return -1;
}

int endsync(userDataIphone* data)
{
    if (data == nullptr || data->syncLockFile == 0 || data->afcConnection == nullptr)
        return -1;
    if (AMDPostNotification(data->notifyService, kSyncDidStart, nullptr) != 0)
        return -1;
    if (AFCFileRefUnlock(data->afcConnection, data->syncLockFile) != 0)
        return -1;
    AFCFileRefClose(data->afcConnection, data->syncLockFile);
    data->syncLockFile = 0;
    if (data->notifyService == 0)
        return -1;
    return AMDPostNotification(data->notifyService, kSyncDidFinish, nullptr) == 0 ? 0 : -1;
}
