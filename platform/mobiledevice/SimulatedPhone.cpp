#include "platform/mobiledevice/SimulatedPhone.h"

#include "platform/mobiledevice/DeviceEventQueue.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// AFC status codes, as a phone answers them.
constexpr afc_result_t kUnknownError = 1;
constexpr afc_result_t kReadError = 4;
constexpr afc_result_t kWriteError = 5;
constexpr afc_result_t kInvalidArg = 7;
constexpr afc_result_t kObjectNotFound = 8;
constexpr afc_result_t kObjectIsDir = 9;
constexpr afc_result_t kNotConnected = 11;
constexpr afc_result_t kWouldBlock = 19;
constexpr afc_result_t kDirNotEmpty = 33;
// Lockdown-style failures (negative, a separate family).
constexpr mach_error_t kInvalidHostId = -21;
constexpr mach_error_t kServiceFailed = -27;
constexpr mach_error_t kDeviceGone = -3;

const QString kAfcService = QStringLiteral("com.apple.afc");
const QString kNotifyService = QStringLiteral("com.apple.mobile.notification_proxy");

template <typename Handle> Handle toHandle(uint64_t token)
{
    return reinterpret_cast<Handle>(static_cast<uintptr_t>(token));
}

QString text(const char* s)
{
    return s == nullptr ? QString() : QString::fromUtf8(s);
}

} // namespace

SimulatedPhone::SimulatedPhone(const QString& root)
    : m_root(QDir(root).absolutePath()), m_events(std::make_shared<DeviceEventQueue>())
{
}

SimulatedPhone::~SimulatedPhone() = default;

QString SimulatedPhone::root() const
{
    return m_root;
}

QString SimulatedPhone::localPath(const QString& devicePath) const
{
    return m_root + QDir::cleanPath(QStringLiteral("/") + devicePath);
}

void SimulatedPhone::attach()
{
    std::lock_guard guard(m_mutex);
    if (m_attached)
        detachLocked();
    m_attached = true;
    ++m_generation;
    m_device = toHandle<am_device*>(nextToken());
    m_devices[m_device] = DeviceState{};
    if (m_subscribed)
        m_events->postEvent(m_device, ADNCI_MSG_CONNECTED);
}

void SimulatedPhone::detach()
{
    std::lock_guard guard(m_mutex);
    if (m_attached)
        detachLocked();
}

void SimulatedPhone::detachLocked()
{
    m_attached = false;
    ++m_generation; // every handle made so far is stale from here on
    m_devices.clear();
    m_files.clear();
    if (m_subscribed)
        m_events->postEvent(m_device, ADNCI_MSG_DISCONNECTED);
}

void SimulatedPhone::sendEvent(uint32_t kind)
{
    std::lock_guard guard(m_mutex);
    if (m_subscribed)
        m_events->postEvent(m_device, kind);
}

bool SimulatedPhone::isAttached() const
{
    std::lock_guard guard(m_mutex);
    return m_attached;
}

void SimulatedPhone::setPaired(bool paired)
{
    std::lock_guard guard(m_mutex);
    m_paired = paired;
}

void SimulatedPhone::failCall(const QString& function, int times)
{
    std::lock_guard guard(m_mutex);
    m_failures[function] = times;
}

void SimulatedPhone::failStartService(const QString& service, int times)
{
    std::lock_guard guard(m_mutex);
    m_serviceFailures[service] = times;
}

void SimulatedPhone::setLockBusy(int tries)
{
    std::lock_guard guard(m_mutex);
    m_lockBusy = tries;
}

void SimulatedPhone::setReadCap(uint32_t bytes)
{
    std::lock_guard guard(m_mutex);
    m_readCap = bytes;
}

void SimulatedPhone::setOmitSizeAttribute(bool omit)
{
    std::lock_guard guard(m_mutex);
    m_omitSize = omit;
}

void SimulatedPhone::detachAtCall(int number)
{
    std::lock_guard guard(m_mutex);
    m_detachCountdown = number;
}

void SimulatedPhone::clearFaults()
{
    std::lock_guard guard(m_mutex);
    m_paired = true;
    m_failures.clear();
    m_serviceFailures.clear();
    m_lockBusy = 0;
    m_readCap = 0;
    m_omitSize = false;
    m_detachCountdown = 0;
}

std::vector<SimulatedPhone::Call> SimulatedPhone::calls() const
{
    std::lock_guard guard(m_mutex);
    return m_calls;
}

QStringList SimulatedPhone::journal() const
{
    std::lock_guard guard(m_mutex);
    return m_journal;
}

QStringList SimulatedPhone::notifications() const
{
    std::lock_guard guard(m_mutex);
    return m_notifications;
}

QStringList SimulatedPhone::lockCalls() const
{
    std::lock_guard guard(m_mutex);
    return m_lockCalls;
}

int SimulatedPhone::callCount() const
{
    std::lock_guard guard(m_mutex);
    return static_cast<int>(m_calls.size());
}

void SimulatedPhone::clearRecords()
{
    std::lock_guard guard(m_mutex);
    m_calls.clear();
    m_journal.clear();
    m_notifications.clear();
    m_lockCalls.clear();
}

// Counts the call and applies the switches; non-zero is the failure to answer.
int SimulatedPhone::enter(const char* function, const QString& argument)
{
    if (m_detachCountdown > 0 && --m_detachCountdown == 0) {
        if (m_attached)
            detachLocked();
        return record(function, argument, kNotConnected);
    }
    auto failure = m_failures.find(QString::fromLatin1(function));
    if (failure != m_failures.end() && failure.value() != 0) {
        if (failure.value() > 0)
            --failure.value();
        return record(function, argument, kUnknownError);
    }
    return 0;
}

int SimulatedPhone::record(const char* function, const QString& argument, int result)
{
    m_calls.push_back({QString::fromLatin1(function), argument, result});
    if (result == 0) {
        QString line = QString::fromLatin1(function);
        if (!argument.isEmpty())
            line += QLatin1Char(' ') + argument;
        m_journal << line;
    }
    return result;
}

bool SimulatedPhone::deviceValid(am_device* device) const
{
    return m_attached && device == m_device && m_devices.count(device) != 0;
}

bool SimulatedPhone::connectionValid(afc_connection* connection) const
{
    auto it = m_connections.find(connection);
    return m_attached && it != m_connections.end() && it->second == m_generation;
}

SimulatedPhone::OpenFile* SimulatedPhone::openFile(afc_connection* connection, afc_file_ref ref)
{
    if (!connectionValid(connection))
        return nullptr;
    auto it = m_files.find(ref);
    if (it == m_files.end() || it->second.generation != m_generation)
        return nullptr;
    return &it->second;
}

// Paths stay inside the file area, as the phone's AFC root confines them.
bool SimulatedPhone::mapPath(const char* devicePath, QString* local) const
{
    const QString path = text(devicePath);
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    const QString clean = QDir::cleanPath(path);
    if (clean.startsWith(QStringLiteral("/..")))
        return false;
    *local = m_root + (clean == QStringLiteral("/") ? QString() : clean);
    return true;
}

mach_error_t SimulatedPhone::notificationSubscribe(am_device_notification_callback callback, void* context,
                                                   am_device_notification** subscription)
{
    std::lock_guard guard(m_mutex);
    m_events->subscribe(callback, context);
    m_subscribed = true;
    if (subscription != nullptr)
        *subscription = toHandle<am_device_notification*>(nextToken());
    // Like usbmuxd, a phone already attached is announced to a new subscriber.
    if (m_attached)
        m_events->postEvent(m_device, ADNCI_MSG_CONNECTED);
    return 0;
}

mach_error_t SimulatedPhone::deviceConnect(am_device* device)
{
    std::lock_guard guard(m_mutex);
    if (int failure = enter("AMDeviceConnect", {}))
        return failure;
    if (!deviceValid(device))
        return record("AMDeviceConnect", {}, kDeviceGone);
    m_devices[device].connected = true;
    return record("AMDeviceConnect", {}, 0);
}

int SimulatedPhone::deviceIsPaired(am_device* device)
{
    std::lock_guard guard(m_mutex);
    if (enter("AMDeviceIsPaired", {}) != 0)
        return 0;
    const bool paired = deviceValid(device) && m_paired;
    record("AMDeviceIsPaired", {}, paired ? 0 : kInvalidHostId);
    return paired ? 1 : 0;
}

mach_error_t SimulatedPhone::deviceValidatePairing(am_device* device)
{
    std::lock_guard guard(m_mutex);
    if (int failure = enter("AMDeviceValidatePairing", {}))
        return failure;
    if (!deviceValid(device) || !m_devices[device].connected)
        return record("AMDeviceValidatePairing", {}, kDeviceGone);
    return record("AMDeviceValidatePairing", {}, m_paired ? 0 : kInvalidHostId);
}

mach_error_t SimulatedPhone::deviceStartSession(am_device* device)
{
    std::lock_guard guard(m_mutex);
    if (int failure = enter("AMDeviceStartSession", {}))
        return failure;
    if (!deviceValid(device) || !m_devices[device].connected)
        return record("AMDeviceStartSession", {}, kDeviceGone);
    if (!m_paired)
        return record("AMDeviceStartSession", {}, kInvalidHostId);
    m_devices[device].session = true;
    return record("AMDeviceStartSession", {}, 0);
}

mach_error_t SimulatedPhone::deviceStartService(am_device* device, const char* serviceName, service_conn_t* handle)
{
    std::lock_guard guard(m_mutex);
    const QString name = text(serviceName);
    if (int failure = enter("AMDeviceStartService", name))
        return failure;
    auto failure = m_serviceFailures.find(name);
    if (failure != m_serviceFailures.end() && failure.value() != 0) {
        if (failure.value() > 0)
            --failure.value();
        return record("AMDeviceStartService", name, kServiceFailed);
    }
    if (!deviceValid(device) || !m_devices[device].session)
        return record("AMDeviceStartService", name, kDeviceGone);
    if (name != kAfcService && name != kNotifyService)
        return record("AMDeviceStartService", name, kServiceFailed);
    *handle = static_cast<service_conn_t>(nextToken());
    m_services[*handle] = Service{m_generation, name};
    return record("AMDeviceStartService", name, 0);
}

// Not journalled: letting the lockdown connection go is invisible on this phone, whose services stay usable.
mach_error_t SimulatedPhone::deviceDisconnect(am_device* device)
{
    std::lock_guard guard(m_mutex);
    return deviceValid(device) ? 0 : kDeviceGone;
}

QString SimulatedPhone::deviceCopyValue(am_device* device, const char* key)
{
    std::lock_guard guard(m_mutex);
    if (!deviceValid(device) || !m_devices[device].connected)
        return {};
    const QString name = text(key);
    if (name == QStringLiteral("DeviceName"))
        return QStringLiteral("Simulated iPhone");
    if (name == QStringLiteral("ProductVersion"))
        return QStringLiteral("17.5.1");
    return {};
}

// The user taps Trust at once; like usbmuxd, the phone is announced again once paired.
mach_error_t SimulatedPhone::devicePair(am_device* device)
{
    std::lock_guard guard(m_mutex);
    if (int failure = enter("AMDevicePair", {}))
        return failure;
    if (!deviceValid(device))
        return record("AMDevicePair", {}, kDeviceGone);
    m_paired = true;
    if (m_subscribed)
        m_events->postEvent(m_device, ADNCI_MSG_CONNECTED);
    return record("AMDevicePair", {}, 0);
}

afc_result_t SimulatedPhone::connectionOpen(service_conn_t handle, afc_connection** connection)
{
    std::lock_guard guard(m_mutex);
    if (int failure = enter("AFCConnectionOpen", {}))
        return failure;
    auto it = m_services.find(handle);
    if (!m_attached || it == m_services.end() || it->second.generation != m_generation ||
        it->second.name != kAfcService)
        return record("AFCConnectionOpen", {}, kNotConnected);
    *connection = toHandle<afc_connection*>(nextToken());
    m_connections[*connection] = m_generation;
    return record("AFCConnectionOpen", {}, 0);
}

afc_result_t SimulatedPhone::directoryOpen(afc_connection* connection, const char* path, afc_directory** directory)
{
    std::lock_guard guard(m_mutex);
    const QString argument = text(path);
    if (int failure = enter("AFCDirectoryOpen", argument))
        return failure;
    if (!connectionValid(connection))
        return record("AFCDirectoryOpen", argument, kNotConnected);
    QString local;
    if (!mapPath(path, &local))
        return record("AFCDirectoryOpen", argument, kInvalidArg);
    if (!QFileInfo(local).isDir())
        return record("AFCDirectoryOpen", argument, kObjectNotFound);
    *directory = toHandle<afc_directory*>(nextToken());
    m_directories[*directory] = m_generation;
    return record("AFCDirectoryOpen", argument, 0);
}

afc_result_t SimulatedPhone::directoryClose(afc_connection*, afc_directory* directory)
{
    std::lock_guard guard(m_mutex);
    return m_directories.erase(directory) != 0 ? 0 : kInvalidArg;
}

afc_result_t SimulatedPhone::directoryCreate(afc_connection* connection, const char* path)
{
    std::lock_guard guard(m_mutex);
    const QString argument = text(path);
    if (int failure = enter("AFCDirectoryCreate", argument))
        return failure;
    if (!connectionValid(connection))
        return record("AFCDirectoryCreate", argument, kNotConnected);
    QString local;
    if (!mapPath(path, &local))
        return record("AFCDirectoryCreate", argument, kInvalidArg);
    // Like the phone's, creating makes the missing parents and accepts an existing folder.
    if (!QDir().mkpath(local))
        return record("AFCDirectoryCreate", argument, kObjectNotFound);
    return record("AFCDirectoryCreate", argument, 0);
}

afc_result_t SimulatedPhone::removePath(afc_connection* connection, const char* path)
{
    std::lock_guard guard(m_mutex);
    const QString argument = text(path);
    if (int failure = enter("AFCRemovePath", argument))
        return failure;
    if (!connectionValid(connection))
        return record("AFCRemovePath", argument, kNotConnected);
    QString local;
    if (!mapPath(path, &local) || local == m_root)
        return record("AFCRemovePath", argument, kInvalidArg);
    const QFileInfo info(local);
    if (!info.exists() && !info.isSymLink())
        return record("AFCRemovePath", argument, kObjectNotFound);
    if (info.isDir()) {
        if (!QDir(local).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            return record("AFCRemovePath", argument, kDirNotEmpty);
        return record("AFCRemovePath", argument, QDir().rmdir(local) ? 0 : kUnknownError);
    }
    return record("AFCRemovePath", argument, QFile::remove(local) ? 0 : kUnknownError);
}

afc_result_t SimulatedPhone::renamePath(afc_connection* connection, const char* from, const char* to)
{
    std::lock_guard guard(m_mutex);
    const QString argument = text(to);
    if (int failure = enter("AFCRenamePath", argument))
        return failure;
    if (!connectionValid(connection))
        return record("AFCRenamePath", argument, kNotConnected);
    QString source;
    QString target;
    if (!mapPath(from, &source) || !mapPath(to, &target))
        return record("AFCRenamePath", argument, kInvalidArg);
    if (!QFileInfo::exists(source))
        return record("AFCRenamePath", argument, kObjectNotFound);
    if (QFileInfo(target).isDir())
        return record("AFCRenamePath", argument, kObjectIsDir);
    // rename(2) replaces the target in one step, as the phone's file system does.
    const bool renamed = ::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
    return record("AFCRenamePath", argument, renamed ? 0 : kUnknownError);
}

afc_result_t SimulatedPhone::fileRefOpen(afc_connection* connection, const char* path, uint64_t mode, afc_file_ref* ref)
{
    std::lock_guard guard(m_mutex);
    const QString argument = text(path);
    if (int failure = enter("AFCFileRefOpen", argument))
        return failure;
    if (!connectionValid(connection))
        return record("AFCFileRefOpen", argument, kNotConnected);
    QString local;
    if (!mapPath(path, &local) || mode < 1 || mode > 3)
        return record("AFCFileRefOpen", argument, kInvalidArg);
    if (QFileInfo(local).isDir())
        return record("AFCFileRefOpen", argument, kObjectIsDir);
    if (mode == 1 && !QFileInfo::exists(local))
        return record("AFCFileRefOpen", argument, kObjectNotFound);
    auto file = std::make_unique<QFile>(local);
    const QIODevice::OpenMode openMode = mode == 1   ? QIODevice::ReadOnly
                                         : mode == 2 ? QIODevice::ReadWrite
                                                     : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!file->open(openMode))
        return record("AFCFileRefOpen", argument, kObjectNotFound);
    *ref = nextToken();
    m_files[*ref] = OpenFile{m_generation, argument, mode, std::move(file)};
    return record("AFCFileRefOpen", argument, 0);
}

afc_result_t SimulatedPhone::fileRefRead(afc_connection* connection, afc_file_ref ref, void* buffer, uint32_t* length)
{
    std::lock_guard guard(m_mutex);
    OpenFile* open = openFile(connection, ref);
    const QString argument = open != nullptr ? open->devicePath : QString();
    if (int failure = enter("AFCFileRefRead", argument))
        return failure;
    if (open == nullptr)
        return record("AFCFileRefRead", argument, kNotConnected);
    if (open->mode == 3)
        return record("AFCFileRefRead", argument, kReadError);
    uint32_t wanted = *length;
    if (m_readCap > 0 && wanted > m_readCap)
        wanted = m_readCap;
    const qint64 got = open->file->read(static_cast<char*>(buffer), wanted);
    if (got < 0)
        return record("AFCFileRefRead", argument, kReadError);
    *length = static_cast<uint32_t>(got);
    return record("AFCFileRefRead", argument, 0);
}

afc_result_t SimulatedPhone::fileRefWrite(afc_connection* connection, afc_file_ref ref, const void* buffer,
                                          uint32_t length)
{
    std::lock_guard guard(m_mutex);
    OpenFile* open = openFile(connection, ref);
    const QString argument = open != nullptr ? open->devicePath : QString();
    if (int failure = enter("AFCFileRefWrite", argument))
        return failure;
    if (open == nullptr)
        return record("AFCFileRefWrite", argument, kNotConnected);
    if (open->mode == 1)
        return record("AFCFileRefWrite", argument, kWriteError);
    const qint64 written = open->file->write(static_cast<const char*>(buffer), length);
    if (written != static_cast<qint64>(length) || !open->file->flush())
        return record("AFCFileRefWrite", argument, kWriteError);
    return record("AFCFileRefWrite", argument, 0);
}

afc_result_t SimulatedPhone::fileRefClose(afc_connection* connection, afc_file_ref ref)
{
    std::lock_guard guard(m_mutex);
    OpenFile* open = openFile(connection, ref);
    const QString argument = open != nullptr ? open->devicePath : QString();
    if (int failure = enter("AFCFileRefClose", argument)) {
        m_files.erase(ref);
        return failure;
    }
    if (open == nullptr)
        return record("AFCFileRefClose", argument, kNotConnected);
    m_files.erase(ref);
    return record("AFCFileRefClose", argument, 0);
}

afc_result_t SimulatedPhone::fileRefLock(afc_connection* connection, afc_file_ref ref)
{
    std::lock_guard guard(m_mutex);
    int result = enter("AFCFileRefLock", {});
    if (result == 0 && openFile(connection, ref) == nullptr)
        result = record("AFCFileRefLock", {}, kNotConnected);
    else if (result == 0 && m_lockBusy > 0) {
        --m_lockBusy;
        result = record("AFCFileRefLock", {}, kWouldBlock);
    } else if (result == 0)
        result = record("AFCFileRefLock", {}, 0);
    m_lockCalls << QStringLiteral("AFCFileRefLock %1").arg(result);
    return result;
}

afc_result_t SimulatedPhone::fileRefUnlock(afc_connection* connection, afc_file_ref ref)
{
    std::lock_guard guard(m_mutex);
    int result = enter("AFCFileRefUnlock", {});
    if (result == 0)
        result = record("AFCFileRefUnlock", {}, openFile(connection, ref) == nullptr ? kNotConnected : 0);
    m_lockCalls << QStringLiteral("AFCFileRefUnlock %1").arg(result);
    return result;
}

afc_result_t SimulatedPhone::fileInfoOpen(afc_connection* connection, const char* path, afc_dictionary** info)
{
    std::lock_guard guard(m_mutex);
    const QString argument = text(path);
    if (int failure = enter("AFCFileInfoOpen", argument))
        return failure;
    if (!connectionValid(connection))
        return record("AFCFileInfoOpen", argument, kNotConnected);
    QString local;
    if (!mapPath(path, &local))
        return record("AFCFileInfoOpen", argument, kInvalidArg);
    const QFileInfo fileInfo(local);
    if (!fileInfo.exists())
        return record("AFCFileInfoOpen", argument, kObjectNotFound);
    Info pairs;
    if (!m_omitSize)
        pairs.pairs.emplace_back("st_size", QByteArray::number(fileInfo.size()));
    pairs.pairs.emplace_back("st_blocks", QByteArray::number((fileInfo.size() + 511) / 512));
    pairs.pairs.emplace_back("st_nlink", "1");
    pairs.pairs.emplace_back("st_ifmt", fileInfo.isDir() ? "S_IFDIR" : "S_IFREG");
    const QByteArray mtime = QByteArray::number(fileInfo.lastModified().toMSecsSinceEpoch() * 1000000);
    pairs.pairs.emplace_back("st_mtime", mtime);
    pairs.pairs.emplace_back("st_birthtime", mtime);
    *info = toHandle<afc_dictionary*>(nextToken());
    m_infos[*info] = std::move(pairs);
    return record("AFCFileInfoOpen", argument, 0);
}

afc_result_t SimulatedPhone::keyValueRead(afc_dictionary* info, const char** key, const char** value)
{
    std::lock_guard guard(m_mutex);
    auto it = m_infos.find(info);
    if (it == m_infos.end())
        return kInvalidArg;
    Info& pairs = it->second;
    if (pairs.next >= pairs.pairs.size()) {
        *key = nullptr;
        *value = nullptr;
        return 0;
    }
    *key = pairs.pairs[pairs.next].first.constData();
    *value = pairs.pairs[pairs.next].second.constData();
    ++pairs.next;
    return 0;
}

afc_result_t SimulatedPhone::keyValueClose(afc_dictionary* info)
{
    std::lock_guard guard(m_mutex);
    return m_infos.erase(info) != 0 ? 0 : kInvalidArg;
}

mach_error_t SimulatedPhone::postNotification(service_conn_t notifyService, const char* name)
{
    std::lock_guard guard(m_mutex);
    const QString argument = text(name);
    if (int failure = enter("AMDPostNotification", argument))
        return failure;
    auto it = m_services.find(notifyService);
    if (!m_attached || it == m_services.end() || it->second.generation != m_generation ||
        it->second.name != kNotifyService)
        return record("AMDPostNotification", argument, kDeviceGone);
    m_notifications << argument;
    return record("AMDPostNotification", argument, 0);
}
