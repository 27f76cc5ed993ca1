/*
 * Answers device, AFC and notification calls out of one local folder and a set of in-memory
 * tables. A caller climbs a ladder: deviceConnect, deviceStartSession, deviceStartService,
 * connectionOpen, then the path and file calls. Each rung checks the handle from the one before
 * and hands out a new one, numbered from a single counter. Services, connections and open files
 * carry the generation they were made in, and plugging or unplugging raises it, which cuts off the
 * old ones. Calls that touch the tables hold m_mutex from start to end, while events go out
 * through the DeviceEventQueue.
 */
#include "platform/mobiledevice/SimulatedPhone.h"

#include "platform/mobiledevice/DeviceEventQueue.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>

namespace {

// AFC status codes, as a phone answers them.
constexpr afc_result_t kUnknownError = 1;
constexpr afc_result_t kReadError = 4;
constexpr afc_result_t kWriteError = 5;
constexpr afc_result_t kInvalidArg = 7;
constexpr afc_result_t kObjectNotFound = 8;
constexpr afc_result_t kObjectIsDir = 9;
constexpr afc_result_t kPermissionDenied = 10;
constexpr afc_result_t kNotConnected = 11;
constexpr afc_result_t kOpNotSupported = 15;
constexpr afc_result_t kObjectExists = 16;
constexpr afc_result_t kObjectBusy = 17;
constexpr afc_result_t kNoSpaceLeft = 18;
constexpr afc_result_t kIoError = 20;
constexpr afc_result_t kWouldBlock = 19;
constexpr afc_result_t kDirNotEmpty = 33;
// Lockdown-style failures (negative, a separate family).
constexpr mach_error_t kServiceFailed = -27;
// Also the answer when a device call comes before the step it depends on, such as a session
// without a connect.
constexpr mach_error_t kDeviceGone = -3;

// The two services deviceStartService will start. The name is kept with the handle, so
// connectionOpen takes only the first and postNotification only the second.
const QString kAfcService = QStringLiteral("com.apple.afc");
const QString kNotifyService = QStringLiteral("com.apple.mobile.notification_proxy");

// Handles are numbers dressed as pointers: they serve as map keys and are never dereferenced here.
// The counter is raised before use, so the first token is 1 and no handle comes out null.
template <typename Handle> Handle toHandle(uint64_t token)
{
    return reinterpret_cast<Handle>(static_cast<uintptr_t>(token));
}

// Null becomes a null QString, which then fails the callers' own checks: it has no leading slash
// for mapPath and matches no service name.
QString text(const char* s)
{
    return s == nullptr ? QString() : QString::fromUtf8(s);
}

} // namespace

// The root is made absolute once, so a later change of working directory doesn't move the file
// area. The phone starts unplugged; nothing answers until attach().
SimulatedPhone::SimulatedPhone(const QString& root)
    : m_root(QDir(root).absolutePath()), m_events(std::make_shared<DeviceEventQueue>())
{
}

SimulatedPhone::~SimulatedPhone() = default;

QString SimulatedPhone::root() const
{
    return m_root;
}

// Unlike mapPath it takes a path without its leading slash: "Books/a" and "/Books/a" give the same
// place. It reads only the constant m_root, so it needs no lock.
QString SimulatedPhone::localPath(const QString& devicePath) const
{
    return m_root + QDir::cleanPath(QStringLiteral("/") + devicePath);
}

void SimulatedPhone::attach()
{
    std::lock_guard guard(m_mutex);
    // Attaching twice is a replug. The old handle is retired before m_device is replaced, so the
    // disconnect event still names the old one. From generation 1, detachLocked makes it 2 and the
    // line below 3.
    if (m_attached)
        detachLocked();
    m_attached = true;
    ++m_generation;
    m_device = toHandle<am_device*>(nextToken());
    // A fresh state has neither connect nor session, so both steps must be taken again after every
    // attach.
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

// The caller holds m_mutex, which isn't recursive, so this must not lock it. m_device keeps its
// value for the disconnect event; deviceValid refuses it all the same, since m_attached is false
// and its entry is gone.
void SimulatedPhone::detachLocked()
{
    m_attached = false;
    ++m_generation; // every handle made so far is stale from here on
    m_devices.clear();
    // Destroying the entries closes their descriptors, and with them go any locks taken by
    // fileRefLock. Services and connections stay in their maps and are refused by generation
    // instead.
    m_files.clear();
    if (m_subscribed)
        m_events->postEvent(m_device, ADNCI_MSG_DISCONNECTED);
}

// Only posts: the attach state and the handles don't change, whatever the kind. Without a
// subscriber so far the event is dropped, not kept for later.
void SimulatedPhone::sendEvent(uint32_t kind)
{
    std::lock_guard guard(m_mutex);
    if (m_subscribed)
        m_events->postEvent(m_device, kind);
}

afc_result_t SimulatedPhone::afcErrorFor(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT:
    // A regular file in the middle of a path counts as a path that isn't there.
    case ENOTDIR:
        return kObjectNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return kPermissionDenied;
    case EISDIR:
        return kObjectIsDir;
    case EEXIST:
        return kObjectExists;
    case EBUSY:
    case ETXTBSY:
        return kObjectBusy;
    case ENOSPC:
    case EDQUOT:
        return kNoSpaceLeft;
    // Opening a FIFO for writing only, without blocking and with no reader, fails with ENXIO.
    // Mapping it here gives the same answer fileRefOpen gives for a FIFO that does open.
    case ENXIO:
    case ENODEV:
        return kOpNotSupported;
    case EINVAL:
    case ENAMETOOLONG:
        return kInvalidArg;
    default:
        return kIoError;
    }
}

bool SimulatedPhone::isAttached() const
{
    std::lock_guard guard(m_mutex);
    return m_attached;
}

// Call with m_mutex held, and before any m_devices[device]: operator[] would otherwise add an
// entry for an unknown handle.
bool SimulatedPhone::deviceValid(am_device* device) const
{
    return m_attached && device == m_device && m_devices.count(device) != 0;
}

// Call with m_mutex held. A connection opened in generation 1 is refused after a detach (2) and
// stays refused after the next attach (3), though its entry is still in the map.
bool SimulatedPhone::connectionValid(afc_connection* connection) const
{
    auto it = m_connections.find(connection);
    return m_attached && it != m_connections.end() && it->second == m_generation;
}

// The pointer leads into m_files, so it holds only while m_mutex is held and the entry isn't
// erased. A dead connection and an unknown ref both give null, which the callers report as
// kNotConnected.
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
    // Cleaned before it is tested, so inner steps are resolved first: "/a/../b" becomes "/b" and
    // passes. `local` is written only on success.
    const QString clean = QDir::cleanPath(path);
    if (clean.startsWith(QStringLiteral("/..")))
        return false;
    *local = m_root + (clean == QStringLiteral("/") ? QString() : clean);
    return true;
}

mach_error_t SimulatedPhone::notificationSubscribe(am_device_notification_callback callback, void* context,
                                                   am_device_notification** subscription)
{
    // The lock spans both the registration and the check of m_attached. An attach() on another
    // thread therefore comes either before, and is announced below, or after, and sees
    // m_subscribed set; it can't slip between the two.
    std::lock_guard guard(m_mutex);
    am_device_notification* made = m_events->subscribe(callback, context);
    m_subscribed = true;
    if (subscription != nullptr)
        *subscription = made;
    // Like usbmuxd, a phone already attached is announced to a new subscriber.
    if (m_attached)
        m_events->postEvent(m_device, ADNCI_MSG_CONNECTED);
    return 0;
}

mach_error_t SimulatedPhone::notificationUnsubscribe(am_device_notification* subscription)
{
    // m_events is never replaced after construction, so m_mutex isn't needed. m_subscribed stays
    // set, so later events are still posted to the queue.
    m_events->unsubscribe(subscription);
    return 0;
}

mach_error_t SimulatedPhone::deviceConnect(am_device* device)
{
    std::lock_guard guard(m_mutex);
    if (!deviceValid(device))
        return kDeviceGone;
    m_devices[device].connected = true;
    return 0;
}

int SimulatedPhone::deviceIsPaired(am_device* device)
{
    std::lock_guard guard(m_mutex);
    // Needs only a current handle, not a connect.
    return deviceValid(device) ? 1 : 0;
}

mach_error_t SimulatedPhone::deviceValidatePairing(am_device* device)
{
    std::lock_guard guard(m_mutex);
    if (!deviceValid(device) || !m_devices[device].connected)
        return kDeviceGone;
    return 0;
}

mach_error_t SimulatedPhone::deviceStartSession(am_device* device)
{
    std::lock_guard guard(m_mutex);
    if (!deviceValid(device) || !m_devices[device].connected)
        return kDeviceGone;
    m_devices[device].session = true;
    return 0;
}

mach_error_t SimulatedPhone::deviceStartService(am_device* device, const char* serviceName, service_conn_t* handle)
{
    std::lock_guard guard(m_mutex);
    const QString name = text(serviceName);
    // The session flag is set only on a connected device, so testing it covers both earlier steps.
    // On failure `handle` is left as it was.
    if (!deviceValid(device) || !m_devices[device].session)
        return kDeviceGone;
    if (name != kAfcService && name != kNotifyService)
        return kServiceFailed;
    *handle = static_cast<service_conn_t>(nextToken());
    // Every start makes a new handle, so one service can be running several times over.
    m_services[*handle] = Service{m_generation, name};
    return 0;
}

// Not journalled: letting the lockdown connection go is invisible on this phone, whose services stay usable.
mach_error_t SimulatedPhone::deviceDisconnect(am_device* device)
{
    std::lock_guard guard(m_mutex);
    // Neither flag is cleared, so deviceStartService still works with this device handle
    // afterwards.
    return deviceValid(device) ? 0 : kDeviceGone;
}

// A null string stands both for a device that isn't connected and for a key this phone doesn't
// know; a caller can't tell them apart.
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

// Always paired: the user "taps Trust" at once and, as usbmuxd does, the phone is announced again.
mach_error_t SimulatedPhone::devicePair(am_device* device)
{
    std::lock_guard guard(m_mutex);
    if (!deviceValid(device))
        return kDeviceGone;
    // The same handle is announced again and the generation doesn't change, so services and files
    // already open go on working.
    if (m_subscribed)
        m_events->postEvent(m_device, ADNCI_MSG_CONNECTED);
    return 0;
}

afc_result_t SimulatedPhone::connectionOpen(service_conn_t handle, afc_connection** connection)
{
    std::lock_guard guard(m_mutex);
    auto it = m_services.find(handle);
    if (!m_attached || it == m_services.end() || it->second.generation != m_generation ||
        it->second.name != kAfcService)
        return kNotConnected;
    *connection = toHandle<afc_connection*>(nextToken());
    // From here the connection stands on its own: connectionValid never looks at the service, so
    // invalidating the service handle leaves it usable.
    m_connections[*connection] = m_generation;
    return 0;
}

afc_result_t SimulatedPhone::directoryOpen(afc_connection* connection, const char* path, afc_directory** directory)
{
    std::lock_guard guard(m_mutex);
    if (!connectionValid(connection))
        return kNotConnected;
    QString local;
    if (!mapPath(path, &local))
        return kInvalidArg;
    // A regular file gets the same answer as a missing folder.
    if (!QFileInfo(local).isDir())
        return kObjectNotFound;
    // The names are copied once, so files made or removed while the caller reads don't disturb the
    // listing. "." and ".." are among them, as the filter doesn't leave them out.
    Listing listing;
    for (const QString& name : QDir(local).entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
        listing.names.push_back(QFile::encodeName(name));
    *directory = toHandle<afc_directory*>(nextToken());
    m_directories[*directory] = std::move(listing);
    return 0;
}

afc_result_t SimulatedPhone::directoryRead(afc_connection*, afc_directory* directory, const char** name)
{
    std::lock_guard guard(m_mutex);
    auto it = m_directories.find(directory);
    if (it == m_directories.end())
        return kInvalidArg;
    // The name handed out points into the listing and lasts until directoryClose. The end is a
    // null name with status 0, repeated on further calls: an empty folder gives ".", "..", then
    // null.
    Listing& listing = it->second;
    *name = listing.next < listing.names.size() ? listing.names[listing.next++].constData() : nullptr;
    return 0;
}

afc_result_t SimulatedPhone::directoryClose(afc_connection*, afc_directory* directory)
{
    std::lock_guard guard(m_mutex);
    // A second close of the same handle finds no entry and gets kInvalidArg.
    return m_directories.erase(directory) != 0 ? 0 : kInvalidArg;
}

afc_result_t SimulatedPhone::directoryCreate(afc_connection* connection, const char* path)
{
    std::lock_guard guard(m_mutex);
    if (!connectionValid(connection))
        return kNotConnected;
    QString local;
    if (!mapPath(path, &local))
        return kInvalidArg;
    // Like the phone's, creating makes the missing parents and accepts an existing folder.
    if (!QDir().mkpath(local))
        return kObjectNotFound;
    return 0;
}

afc_result_t SimulatedPhone::removePath(afc_connection* connection, const char* path)
{
    std::lock_guard guard(m_mutex);
    if (!connectionValid(connection))
        return kNotConnected;
    QString local;
    // mapPath turns "/" and "/a/.." alike into m_root with nothing after it, so this one
    // comparison keeps the file area itself from being removed.
    if (!mapPath(path, &local) || local == m_root)
        return kInvalidArg;
    const QFileInfo info(local);
    // exists() follows links and is false for one whose target is gone; the second test lets such
    // a link still be removed.
    if (!info.exists() && !info.isSymLink())
        return kObjectNotFound;
    if (info.isDir()) {
        // Hidden and System make a folder holding only dot files count as full; without
        // NoDotAndDotDot every folder would.
        if (!QDir(local).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            return kDirNotEmpty;
        return QDir().rmdir(local) ? 0 : kUnknownError;
    }
    return QFile::remove(local) ? 0 : kUnknownError;
}

afc_result_t SimulatedPhone::renamePath(afc_connection* connection, const char* from, const char* to)
{
    std::lock_guard guard(m_mutex);
    if (!connectionValid(connection))
        return kNotConnected;
    QString source;
    QString target;
    if (!mapPath(from, &source) || !mapPath(to, &target))
        return kInvalidArg;
    if (!QFileInfo::exists(source))
        return kObjectNotFound;
    // Checked first because rename(2) would let a folder replace an empty folder. An existing file
    // as the target is fine and gets replaced.
    if (QFileInfo(target).isDir())
        return kObjectIsDir;
    // rename(2) replaces the target in one step, as the phone's file system does.
    const bool renamed = ::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
    return renamed ? 0 : kUnknownError;
}

// Mode 1 reads a file that must exist, 2 reads and writes and keeps the contents, 3 only writes
// and empties the file first. Modes 2 and 3 create a missing file but not its folder.
afc_result_t SimulatedPhone::fileRefOpen(afc_connection* connection, const char* path, uint64_t mode, afc_file_ref* ref)
{
    std::lock_guard guard(m_mutex);
    const QString argument = text(path);
    if (!connectionValid(connection))
        return kNotConnected;
    QString local;
    if (!mapPath(path, &local) || mode < 1 || mode > 3)
        return kInvalidArg;
    // Needed before the open, since open(2) succeeds on a folder when only reading.
    if (QFileInfo(local).isDir())
        return kObjectIsDir;
    // Opened without blocking, so a FIFO or device planted in the file area is refused, never waited on.
    const int flags = mode == 1 ? O_RDONLY : mode == 2 ? O_RDWR | O_CREAT : O_WRONLY | O_CREAT | O_TRUNC;
    const int fd = ::open(QFile::encodeName(local).constData(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return afcErrorFor(errno);
    struct stat info {
    };
    // The type is taken from the descriptor, not the path, so it describes what was really opened
    // even if the path has changed since.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return S_ISDIR(info.st_mode) ? kObjectIsDir : kOpNotSupported;
    }
    // Drops O_NONBLOCK again, now that the descriptor is known to be a regular file.
    fcntl(fd, F_SETFL, flags);
    auto file = std::make_unique<QFile>();
    const QIODevice::OpenMode openMode = mode == 1   ? QIODevice::ReadOnly
                                         : mode == 2 ? QIODevice::ReadWrite
                                                     : QIODevice::WriteOnly;
    // AutoCloseHandle makes the QFile the owner of the descriptor, so erasing its m_files entry is
    // what closes it.
    if (!file->open(fd, openMode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return kIoError;
    }
    *ref = nextToken();
    m_files[*ref] = OpenFile{m_generation, argument, mode, std::move(file)};
    return 0;
}

afc_result_t SimulatedPhone::fileRefRead(afc_connection* connection, afc_file_ref ref, void* buffer, uint32_t* length)
{
    std::lock_guard guard(m_mutex);
    OpenFile* open = openFile(connection, ref);
    if (open == nullptr)
        return kNotConnected;
    if (open->mode == 3)
        return kReadError;
    // `length` goes in as the room in the buffer and comes out as the bytes read, 0 at the end of
    // the file. A 10-byte file read 4 at a time gives 4, 4, 2, 0.
    const qint64 got = open->file->read(static_cast<char*>(buffer), *length);
    if (got < 0)
        return kReadError;
    *length = static_cast<uint32_t>(got);
    return 0;
}

afc_result_t SimulatedPhone::fileRefWrite(afc_connection* connection, afc_file_ref ref, const void* buffer,
                                          uint32_t length)
{
    std::lock_guard guard(m_mutex);
    OpenFile* open = openFile(connection, ref);
    if (open == nullptr)
        return kNotConnected;
    if (open->mode == 1)
        return kWriteError;
    const qint64 written = open->file->write(static_cast<const char*>(buffer), length);
    // QFile buffers what it is given. Flushing each time lets another program sharing the folder
    // see the data, and makes a full disk fail this call rather than pass unnoticed at the close.
    if (written != static_cast<qint64>(length) || !open->file->flush())
        return kWriteError;
    return 0;
}

afc_result_t SimulatedPhone::fileRefClose(afc_connection* connection, afc_file_ref ref)
{
    std::lock_guard guard(m_mutex);
    OpenFile* open = openFile(connection, ref);
    if (open == nullptr)
        return kNotConnected;
    // Closes the file and so drops its lock too; `open` dangles from here on.
    m_files.erase(ref);
    return 0;
}

afc_result_t SimulatedPhone::fileRefLock(afc_connection* connection, afc_file_ref ref)
{
    std::lock_guard guard(m_mutex);
    OpenFile* open = openFile(connection, ref);
    if (open == nullptr)
        return kNotConnected;
    // It must not wait: m_mutex is held, so the holder's own unlock or close could never get in.
    // The lock belongs to one open of the file, so a second ref on the same file is refused even
    // within this program, while locking the same ref again succeeds.
    return ::flock(open->file->handle(), LOCK_EX | LOCK_NB) == 0 ? 0 : kWouldBlock;
}

afc_result_t SimulatedPhone::fileRefUnlock(afc_connection* connection, afc_file_ref ref)
{
    std::lock_guard guard(m_mutex);
    OpenFile* open = openFile(connection, ref);
    if (open == nullptr)
        return kNotConnected;
    // The file stays open, and unlocking one that isn't locked succeeds as well.
    return ::flock(open->file->handle(), LOCK_UN) == 0 ? 0 : kUnknownError;
}

afc_result_t SimulatedPhone::fileInfoOpen(afc_connection* connection, const char* path, afc_dictionary** info)
{
    std::lock_guard guard(m_mutex);
    if (!connectionValid(connection))
        return kNotConnected;
    QString local;
    if (!mapPath(path, &local))
        return kInvalidArg;
    const QFileInfo fileInfo(local);
    if (!fileInfo.exists())
        return kObjectNotFound;
    Info pairs;
    pairs.pairs.emplace_back("st_size", QByteArray::number(fileInfo.size()));
    // Blocks of 512 bytes, rounded up: 0 bytes take 0, 1 and 512 take 1, 513 take 2.
    pairs.pairs.emplace_back("st_blocks", QByteArray::number((fileInfo.size() + 511) / 512));
    pairs.pairs.emplace_back("st_nlink", "1");
    pairs.pairs.emplace_back("st_ifmt", fileInfo.isDir() ? "S_IFDIR" : "S_IFREG");
    // Nanoseconds since 1970, exact to the millisecond: 1,500 ms becomes 1500000000.
    const QByteArray mtime = QByteArray::number(fileInfo.lastModified().toMSecsSinceEpoch() * 1000000);
    pairs.pairs.emplace_back("st_mtime", mtime);
    pairs.pairs.emplace_back("st_birthtime", mtime);
    *info = toHandle<afc_dictionary*>(nextToken());
    m_infos[*info] = std::move(pairs);
    return 0;
}

afc_result_t SimulatedPhone::keyValueRead(afc_dictionary* info, const char** key, const char** value)
{
    std::lock_guard guard(m_mutex);
    auto it = m_infos.find(info);
    if (it == m_infos.end())
        return kInvalidArg;
    Info& pairs = it->second;
    // The pairs come in the order fileInfoOpen added them. After the sixth, each call gives two
    // nulls with status 0, so the null key is the end mark, not the status.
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
    // Ends the life of every key and value pointer keyValueRead gave out for this handle.
    return m_infos.erase(info) != 0 ? 0 : kInvalidArg;
}

mach_error_t SimulatedPhone::postNotification(service_conn_t notifyService, const char*)
{
    // Only the service handle is checked; the notification's name is ignored and nothing is
    // delivered.
    std::lock_guard guard(m_mutex);
    auto it = m_services.find(notifyService);
    if (!m_attached || it == m_services.end() || it->second.generation != m_generation ||
        it->second.name != kNotifyService)
        return kDeviceGone;
    return 0;
}

mach_error_t SimulatedPhone::serviceInvalidate(service_conn_t service)
{
    std::lock_guard guard(m_mutex);
    // Doesn't ask whether the phone is attached, so a handle from before an unplug can still be
    // given back, once.
    return m_services.erase(service) != 0 ? 0 : kDeviceGone;
}
