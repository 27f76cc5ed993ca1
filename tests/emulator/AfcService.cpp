/*
 * Plays the phone's side of AFC, Apple's file protocol, for one connection at a time, on a folder
 * of this computer. serveAfc builds a session whose loop reads a packet, applies any planned
 * detach, and hands the request to a handler that works on the disk and sends one answer. Paths go
 * through resolve, which keeps them under the AFC root, and open files are kept by handle in the
 * session. Locks, fault switches and counters lie in the PhoneState that connections share, and
 * are used under its mutex. A handler returning false ends the connection.
 */
#include "tests/emulator/Services.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace emulator::detail {

namespace {

namespace fs = std::filesystem;

// Eight bytes go on the wire; the array's closing NUL is left out by giving the length 8 wherever
// it is compared or sent.
constexpr char Magic[] = "CFA6LPAA";
// The eight magic bytes and four 64-bit numbers: 8 + 4 * 8 = 40.
constexpr size_t HeaderSize = 40;
// Bounds the memory that a request's length field can make serveOne allocate. The payload isn't
// counted, as it is streamed or thrown away in pieces.
constexpr uint64_t MaxHeaderData = 1 << 20;
constexpr size_t WriteChunk = 64 * 1024;

// Requests and answers share one numbering. Status, Data, FileRefOpenResult and TellResult are
// only sent from here; as requests they get OpNotSupported, like an unknown number.
enum Op : uint64_t {
    Status = 0x01,
    Data = 0x02,
    ReadDir = 0x03,
    Truncate = 0x07,
    RemovePath = 0x08,
    MakeDir = 0x09,
    GetFileInfo = 0x0A,
    GetDeviceInfo = 0x0B,
    FileRefOpen = 0x0D,
    FileRefOpenResult = 0x0E,
    Read = 0x0F,
    Write = 0x10,
    Seek = 0x11,
    Tell = 0x12,
    TellResult = 0x13,
    Close = 0x14,
    SetFileSize = 0x15,
    RenamePath = 0x18,
    Lock = 0x1B,
};

enum Code : uint64_t {
    Success = 0,
    ReadError = 4,
    WriteError = 5,
    InvalidArg = 7,
    ObjectNotFound = 8,
    ObjectIsDir = 9,
    PermDenied = 10,
    OpNotSupported = 15,
    ObjectExists = 16,
    NoSpaceLeft = 18,
    OpWouldBlock = 19,
    IoError = 20,
    DirNotEmpty = 33,
};

// The same value as flock(2)'s LOCK_UN. An operation of 12 (8 + 4) has the bit and unlocks; 6 (2 +
// 4) doesn't and locks.
constexpr uint64_t LockUnlockBit = 8;

// ENOTDIR counts as not found: in "/file/x", where "/file" is a plain file, the object doesn't
// exist. Errors without a code of their own become IoError.
uint64_t codeForErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ObjectNotFound;
    case EISDIR:
        return ObjectIsDir;
    case EACCES:
    case EPERM:
    case EBADF:
        return PermDenied;
    case ENOTEMPTY:
        return DirNotEmpty;
    case EEXIST:
        return ObjectExists;
    case ENOSPC:
        return NoSpaceLeft;
    default:
        return IoError;
    }
}

// Key, value, key, value, ... each NUL-terminated: how AFC answers GetFileInfo and GetDeviceInfo.
template <size_t N> std::string keyValueText(const std::pair<const char*, std::string> (&pairs)[N])
{
    std::string out;
    for (const auto& [key, value] : pairs) {
        out += key;
        out.push_back('\0');
        out += value;
        out.push_back('\0');
    }
    return out;
}

// Only a record: it doesn't close fd when destroyed. closeFile and the session's destructor do
// that, so an entry must not be erased from m_files any other way.
struct OpenFile {
    int fd = -1;
    std::string path; // AFC path, the key of the phone's lock table
};

class AfcSession
{
public:
    AfcSession(Channel& channel, PhoneState& phone, ServiceHost& host)
        : m_channel(channel), m_phone(phone), m_host(host), m_root(fs::path(phone.afcRoot).lexically_normal())
    {
        std::lock_guard lock(m_phone.mutex);
        ++m_phone.openAfcConnections;
    }

    // A connection may end with files still open. Their locks are given up here, or the phone's
    // lock table would go on naming a session that no longer exists.
    ~AfcSession()
    {
        std::lock_guard lock(m_phone.mutex);
        for (auto& [handle, file] : m_files) {
            releaseLockLocked(file.path, handle);
            ::close(file.fd);
        }
        --m_phone.openAfcConnections;
    }

    void run()
    {
        while (serveOne()) {
        }
    }

private:
    // Reads and answers one request. False means the stream can't go on, be it closed, malformed
    // or cut by a detach, and no answer is sent then.
    bool serveOne()
    {
        unsigned char header[HeaderSize];
        if (!m_channel.readExact(header, sizeof header) || std::memcmp(header, Magic, 8) != 0) {
            return false;
        }
        // The first length covers the whole packet, the second only the header and its data; what
        // lies between them is the payload. With 340 and 48, there are 8 bytes of header data and
        // 292 of payload.
        const uint64_t entire = readLe64(header + 8);
        const uint64_t thisLength = readLe64(header + 16);
        m_packet = readLe64(header + 24);
        const uint64_t op = readLe64(header + 32);
        // These checks must precede the subtractions below: the numbers are unsigned, so a length
        // under 40, or a whole shorter than its part, would wrap to a huge size.
        if (thisLength < HeaderSize || entire < thisLength || thisLength - HeaderSize > MaxHeaderData) {
            return false;
        }
        std::string data(thisLength - HeaderSize, '\0');
        if (!m_channel.readExact(data.data(), data.size())) {
            return false;
        }
        // The request has been read but not carried out, so a detach here leaves the disk as it
        // was and the caller without an answer. The mutex is free again by the time detachPhone
        // runs.
        if (detachHere(op)) {
            m_host.detachPhone(m_phone.udid);
            return false;
        }
        const uint64_t payloadSize = entire - thisLength;
        // A write takes its payload from the channel itself. For other requests it is read and
        // dropped, because the next header starts right after it.
        if (op == Write) {
            return write(data, payloadSize);
        }
        if (!drain(payloadSize)) {
            return false;
        }
        return dispatch(op, data);
    }

    // Counts the request and says whether the phone is to vanish at it. A countdown of 0 means no
    // detach is planned. With detachKind set, only that operation counts down: from 2, the first
    // match leaves 1 and goes on, the second reaches 0 and detaches.
    bool detachHere(uint64_t op)
    {
        std::lock_guard lock(m_phone.mutex);
        ++m_phone.afcOperations;
        if (m_phone.detachCountdown == 0 || (m_phone.detachKind && *m_phone.detachKind != op)) {
            return false;
        }
        if (--m_phone.detachCountdown > 0) {
            return false;
        }
        // The countdown is now 0, so the fault is spent; clearing the kind keeps it from narrowing
        // a later countdown.
        m_phone.detachKind.reset();
        return true;
    }

    bool dispatch(uint64_t op, const std::string& data)
    {
        switch (op) {
        case ReadDir:
            return readDir(pathAt(data, 0));
        case GetFileInfo:
            return fileInfo(pathAt(data, 0));
        case MakeDir:
            return makeDir(pathAt(data, 0));
        case RemovePath:
            return removePath(pathAt(data, 0));
        case RenamePath:
            return renamePath(data);
        case Truncate:
            return truncatePath(data);
        case GetDeviceInfo:
            return deviceInfo();
        case Seek:
            return seek(data);
        case Tell:
            return tell(data);
        case SetFileSize:
            return setFileSize(data);
        case FileRefOpen:
            return open(data);
        case Read:
            return read(data);
        case Close:
            return closeFile(data);
        case Lock:
            return lockFile(data);
        default:
            return sendStatus(OpNotSupported);
        }
    }

    // Requests carry NUL-terminated paths; a missing terminator ends at the data's end.
    static std::string pathAt(const std::string& data, size_t offset)
    {
        // Covers a request whose second path is absent. The empty result makes resolve refuse it.
        if (offset >= data.size()) {
            return {};
        }
        return std::string(data.c_str() + offset, strnlen(data.c_str() + offset, data.size() - offset));
    }

    // The file on disk for an AFC path; empty when the path would leave the AFC root.
    fs::path resolve(const std::string& afcPath) const
    {
        if (afcPath.empty()) {
            return {};
        }
        // relative_path drops the leading slash, since joining an absolute path would replace the
        // root. Normalising then folds the dots by text alone: "/a/../b" becomes "b" under the
        // root, while "/../x" starts with ".." when seen from the root and is refused.
        const fs::path full = (m_root / fs::path(afcPath).relative_path()).lexically_normal();
        const fs::path inside = full.lexically_relative(m_root);
        if (inside.empty() || *inside.begin() == "..") {
            return {};
        }
        return full;
    }

    // Answers carry the number of the request being served, from m_packet, so the caller can match
    // them. A status has 8 bytes of header data and both lengths are 48; 100 bytes of data give
    // 140 and 40.
    bool sendPacket(uint64_t op, const std::string& headerData, const std::string& payload)
    {
        std::string out(Magic, 8);
        putLe64(out, HeaderSize + headerData.size() + payload.size());
        putLe64(out, HeaderSize + headerData.size());
        putLe64(out, m_packet);
        putLe64(out, op);
        out += headerData;
        out += payload;
        return m_channel.writeAll(out);
    }

    bool sendStatus(uint64_t code)
    {
        std::string data;
        putLe64(data, code);
        return sendPacket(Status, data, {});
    }

    bool sendData(const std::string& payload) { return sendPacket(Data, {}, payload); }

    bool drain(uint64_t size)
    {
        char scratch[4096];
        while (size > 0) {
            const size_t part = std::min<uint64_t>(size, sizeof scratch);
            if (!m_channel.readExact(scratch, part)) {
                return false;
            }
            size -= part;
        }
        return true;
    }

    // A missing folder, a plain file and a path outside the root get the same answer.
    bool readDir(const std::string& afcPath)
    {
        const fs::path dir = resolve(afcPath);
        std::error_code error;
        if (dir.empty() || !fs::is_directory(dir, error)) {
            return sendStatus(ObjectNotFound);
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir, error)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order, so the names are sorted to give the same listing
        // each time.
        std::sort(names.begin(), names.end());
        // The length is given because the text holds NULs; without it the string would end after
        // the first dot. An empty folder lists just "." and "..".
        std::string listing(".\0..\0", 5);
        for (const auto& name : names) {
            listing += name;
            listing.push_back('\0');
        }
        return sendData(listing);
    }

    bool fileInfo(const std::string& afcPath)
    {
        const fs::path file = resolve(afcPath);
        struct stat info {
        };
        // lstat, so a symbolic link is described itself and not the file it leads to.
        if (file.empty() || lstat(file.c_str(), &info) != 0) {
            return sendStatus(ObjectNotFound);
        }
        const char* kind = S_ISDIR(info.st_mode) ? "S_IFDIR" : S_ISLNK(info.st_mode) ? "S_IFLNK" : "S_IFREG";
        // AFC times are in nanoseconds: 5 s and 7 ns give 5000000007. The birth time repeats the
        // modification time.
        const uint64_t mtime = uint64_t(info.st_mtim.tv_sec) * 1000000000ULL + uint64_t(info.st_mtim.tv_nsec);
        const std::pair<const char*, std::string> pairs[] = {
            {"st_size", std::to_string(info.st_size)},   {"st_blocks", std::to_string(info.st_blocks)},
            {"st_nlink", std::to_string(info.st_nlink)}, {"st_ifmt", kind},
            {"st_mtime", std::to_string(mtime)},         {"st_birthtime", std::to_string(mtime)},
        };
        return sendData(keyValueText(pairs));
    }

    // Like the phone: creates missing parents, and an existing folder is no error.
    bool makeDir(const std::string& afcPath)
    {
        const fs::path dir = resolve(afcPath);
        if (dir.empty()) {
            return sendStatus(PermDenied);
        }
        std::error_code error;
        if (fs::exists(dir, error)) {
            return sendStatus(fs::is_directory(dir, error) ? Success : ObjectExists);
        }
        fs::create_directories(dir, error);
        return sendStatus(error ? codeForErrno(error.value()) : Success);
    }

    bool removePath(const std::string& afcPath)
    {
        const fs::path target = resolve(afcPath);
        if (target.empty() || target == m_root) {
            return sendStatus(target.empty() ? ObjectNotFound : PermDenied);
        }
        struct stat info {
        };
        if (lstat(target.c_str(), &info) != 0) {
            return sendStatus(ObjectNotFound);
        }
        // rmdir removes only an empty folder, so one with contents answers DirNotEmpty and nothing
        // in it is touched.
        const int result = S_ISDIR(info.st_mode) ? rmdir(target.c_str()) : unlink(target.c_str());
        return sendStatus(result == 0 ? Success : codeForErrno(errno));
    }

    bool renamePath(const std::string& data)
    {
        const std::string fromPath = pathAt(data, 0);
        const fs::path from = resolve(fromPath);
        // The second path starts after the first one's terminator: in "/a\0/b\0" the first is 2
        // long, so the second is at offset 3.
        const fs::path to = resolve(pathAt(data, fromPath.size() + 1));
        if (from.empty() || to.empty()) {
            return sendStatus(ObjectNotFound);
        }
        // Phones can differ on whether a rename may replace its target, so the switch decides. It
        // is copied out under the mutex, which isn't held during the disk work.
        bool replaces = true;
        {
            std::lock_guard lock(m_phone.mutex);
            replaces = m_phone.renameReplaces;
        }
        std::error_code error;
        // The source has to exist too, so that a missing source is still reported as not found by
        // the rename below.
        if (!replaces && fs::exists(to, error) && fs::exists(from, error)) {
            return sendStatus(ObjectExists);
        }
        return sendStatus(::rename(from.c_str(), to.c_str()) == 0 ? Success : codeForErrno(errno));
    }

    // TruncateFile {u64 size, path}.
    bool truncatePath(const std::string& data)
    {
        // Eight bytes of size and at least one of path. The file isn't created when missing:
        // truncate(2) fails and the answer is ObjectNotFound.
        if (data.size() < 9) {
            return sendStatus(InvalidArg);
        }
        const uint64_t size = readLe64(reinterpret_cast<const unsigned char*>(data.data()));
        const fs::path file = resolve(pathAt(data, 8));
        if (file.empty()) {
            return sendStatus(ObjectNotFound);
        }
        return sendStatus(::truncate(file.c_str(), off_t(size)) == 0 ? Success : codeForErrno(errno));
    }

    // Key, value texts about the file system, as a phone's AFC gives them.
    bool deviceInfo()
    {
        struct statvfs info {
        };
        if (statvfs(m_root.c_str(), &info) != 0) {
            return sendStatus(IoError);
        }
        // statvfs counts its blocks in units of f_frsize, so the totals are multiplied by that and
        // not by f_bsize. f_bavail leaves out blocks reserved for the superuser.
        const std::pair<const char*, std::string> pairs[] = {
            {"Model", "iPhone15,2"},
            {"FSTotalBytes", std::to_string(uint64_t(info.f_blocks) * info.f_frsize)},
            {"FSFreeBytes", std::to_string(uint64_t(info.f_bavail) * info.f_frsize)},
            {"FSBlockSize", std::to_string(info.f_bsize)},
        };
        return sendData(keyValueText(pairs));
    }

    // FileRefSeek {handle, whence, offset}; whence as lseek's.
    bool seek(const std::string& data)
    {
        OpenFile* file = fileFor(data);
        if (!file || data.size() < 24) {
            return sendStatus(InvalidArg);
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
        const uint64_t whence = readLe64(bytes + 8);
        // The offset is signed, though it travels as 64 plain bits, so seeking back from the end
        // works: whence 2 with -10 lands ten bytes before it.
        const auto offset = static_cast<int64_t>(readLe64(bytes + 16));
        if (whence > SEEK_END) {
            return sendStatus(InvalidArg);
        }
        return sendStatus(lseek(file->fd, off_t(offset), int(whence)) >= 0 ? Success : InvalidArg);
    }

    bool tell(const std::string& data)
    {
        OpenFile* file = fileFor(data);
        if (!file) {
            return sendStatus(InvalidArg);
        }
        // Moving by 0 from the current place changes nothing and returns the position, so the
        // descriptor's own offset is the only record of it.
        const off_t position = lseek(file->fd, 0, SEEK_CUR);
        if (position < 0) {
            return sendStatus(IoError);
        }
        std::string answer;
        putLe64(answer, uint64_t(position));
        return sendPacket(TellResult, answer, {});
    }

    // FileRefSetFileSize {handle, size}: ftruncate.
    bool setFileSize(const std::string& data)
    {
        OpenFile* file = fileFor(data);
        if (!file || data.size() < 16) {
            return sendStatus(InvalidArg);
        }
        const uint64_t size = readLe64(reinterpret_cast<const unsigned char*>(data.data()) + 8);
        return sendStatus(::ftruncate(file->fd, off_t(size)) == 0 ? Success : codeForErrno(errno));
    }

    bool open(const std::string& data)
    {
        if (data.size() < 8) {
            return sendStatus(InvalidArg);
        }
        const uint64_t mode = readLe64(reinterpret_cast<const unsigned char*>(data.data()));
        const std::string afcPath = pathAt(data, 8);
        const fs::path file = resolve(afcPath);
        // Indexed by the AFC mode, 1 to 6; the 0 in front only makes the numbers line up. Modes 3
        // and 4 empty the file, 5 and 6 append, and only mode 1 doesn't create it.
        static const int flags[] = {0,
                                    O_RDONLY,
                                    O_RDWR | O_CREAT,
                                    O_WRONLY | O_CREAT | O_TRUNC,
                                    O_RDWR | O_CREAT | O_TRUNC,
                                    O_WRONLY | O_APPEND | O_CREAT,
                                    O_RDWR | O_APPEND | O_CREAT};
        if (mode < 1 || mode > 6) {
            return sendStatus(InvalidArg);
        }
        if (file.empty()) {
            return sendStatus(ObjectNotFound);
        }
        std::error_code error;
        // Needed because open(2) accepts a folder when it is only read, and the caller would get a
        // handle it can't read from.
        if (fs::is_directory(file, error)) {
            return sendStatus(ObjectIsDir);
        }
        const int fd = ::open(file.c_str(), flags[mode] | O_CLOEXEC, 0644);
        if (fd < 0) {
            return sendStatus(codeForErrno(errno));
        }
        // Handles start at 1 and aren't used again within the session, so a stale handle finds no
        // file instead of somebody else's.
        const uint64_t handle = m_nextHandle++;
        m_files[handle] = OpenFile{fd, afcPath};
        std::string answer;
        putLe64(answer, handle);
        return sendPacket(FileRefOpenResult, answer, {});
    }

    // The handle is the first 8 bytes of these requests. Null means the data is too short or the
    // handle isn't open. The pointer holds until the entry is erased.
    OpenFile* fileFor(const std::string& data)
    {
        if (data.size() < 8) {
            return nullptr;
        }
        auto it = m_files.find(readLe64(reinterpret_cast<const unsigned char*>(data.data())));
        return it == m_files.end() ? nullptr : &it->second;
    }

    bool read(const std::string& data)
    {
        OpenFile* file = fileFor(data);
        if (!file || data.size() < 16) {
            return sendStatus(InvalidArg);
        }
        uint64_t wanted = readLe64(reinterpret_cast<const unsigned char*>(data.data()) + 8);
        {
            // The cap makes a read come back short while the file has more to give, which callers
            // have to cope with.
            std::lock_guard lock(m_phone.mutex);
            if (m_phone.readCap > 0) {
                wanted = std::min<uint64_t>(wanted, m_phone.readCap);
            }
        }
        struct stat info {
        };
        const off_t position = lseek(file->fd, 0, SEEK_CUR);
        if (fstat(file->fd, &info) != 0 || position < 0) {
            return sendStatus(ReadError);
        }
        // What remains past the position, or 0 when a seek went beyond the end. The buffer takes
        // the smaller of this and the request, so asking for 100 bytes at 250 of a 300-byte file
        // allocates and returns 50. At the end of the file the answer is an empty Data packet.
        const uint64_t left = info.st_size > position ? uint64_t(info.st_size - position) : 0;
        std::string bytes(std::min(wanted, left), '\0');
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(file->fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                return sendStatus(ReadError);
            }
            // The file got shorter after its size was taken; what was read so far is sent.
            if (got == 0) {
                break;
            }
            done += size_t(got);
        }
        bytes.resize(done);
        return sendData(bytes);
    }

    // Streams the payload to the file, so a drop fault leaves exactly the bytes that arrived.
    bool write(const std::string& data, uint64_t payloadSize)
    {
        OpenFile* file = fileFor(data);
        std::optional<uint64_t> dropAfter;
        {
            std::lock_guard lock(m_phone.mutex);
            // Takes the fault and clears it in one step, so it hits a single write.
            std::swap(dropAfter, m_phone.dropWriteAfter);
        }
        // With a drop after 100 bytes and a payload of 300, 100 are stored and the rest is never
        // read. A drop beyond the payload stores all of it, and the phone still detaches before
        // answering.
        uint64_t allowed = dropAfter ? std::min(*dropAfter, payloadSize) : payloadSize;
        uint64_t code = file ? Success : InvalidArg;
        std::string chunk;
        // Goes on reading after a bad handle or a failed write, only without storing. Stopping
        // early would leave payload in the channel, to be taken for the next header.
        while (allowed > 0) {
            chunk.resize(std::min<uint64_t>(allowed, WriteChunk));
            if (!m_channel.readExact(chunk.data(), chunk.size())) {
                return false;
            }
            allowed -= chunk.size();
            if (code == Success && !writeFully(file->fd, chunk)) {
                code = errno == ENOSPC ? NoSpaceLeft : (errno == EBADF ? PermDenied : WriteError);
            }
        }
        if (dropAfter) {
            m_host.detachPhone(m_phone.udid);
            return false;
        }
        return sendStatus(code);
    }

    // write(2) may take only part of the bytes or be interrupted, so it is repeated from where it
    // stopped. On failure the bytes already written stay in the file.
    static bool writeFully(int fd, const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                return false;
            }
            done += size_t(put);
        }
        return true;
    }

    bool closeFile(const std::string& data)
    {
        OpenFile* file = fileFor(data);
        if (!file) {
            return sendStatus(InvalidArg);
        }
        const uint64_t handle = readLe64(reinterpret_cast<const unsigned char*>(data.data()));
        {
            std::lock_guard lock(m_phone.mutex);
            // The lock goes first, while the path is still at hand: erasing the entry destroys it
            // and leaves file dangling.
            releaseLockLocked(file->path, handle);
        }
        ::close(file->fd);
        m_files.erase(handle);
        return sendStatus(Success);
    }

    // Locks belong to a file handle, as flock(2)'s belong to an open file: closing it lets the lock go.
    void releaseLockLocked(const std::string& afcPath, uint64_t handle)
    {
        auto it = m_phone.lockOwners.find(afcPath);
        if (it != m_phone.lockOwners.end() && it->second == PhoneState::LockOwner{this, handle}) {
            m_phone.lockOwners.erase(it);
        }
    }

    // Only exclusive locks are known: an operation without the unlock bit asks for one and never
    // waits. Unlocking answers Success even if this handle held nothing, and locking again with
    // the owning handle succeeds.
    bool lockFile(const std::string& data)
    {
        OpenFile* file = fileFor(data);
        const uint64_t operation =
            data.size() >= 16 ? readLe64(reinterpret_cast<const unsigned char*>(data.data()) + 8) : 0;
        const uint64_t handle = data.size() >= 8 ? readLe64(reinterpret_cast<const unsigned char*>(data.data())) : 0;
        uint64_t code = Success;
        {
            std::lock_guard lock(m_phone.mutex);
            const PhoneState::LockOwner self{this, handle};
            if (!file) {
                code = InvalidArg;
            } else if (operation & LockUnlockBit) {
                releaseLockLocked(file->path, handle);
            } else {
                auto owner = m_phone.lockOwners.find(file->path);
                const bool heldElsewhere = owner != m_phone.lockOwners.end() && !(owner->second == self);
                // takeFailure stands first so that it runs even when another handle holds the
                // lock; swapped, such an attempt wouldn't reach it.
                if (PhoneState::takeFailure(m_phone.lockBusy) || heldElsewhere) {
                    code = OpWouldBlock;
                } else {
                    m_phone.lockOwners[file->path] = self;
                }
            }
            // Refused attempts and bad handles are recorded too, under the same mutex as the
            // decision, so the list shows the calls in the order they were settled.
            m_phone.lockCalls.push_back(LockCall{handle, operation, code});
        }
        return sendStatus(code);
    }

    // The channel, phone and host are only referred to and must outlive the session.
    Channel& m_channel;
    PhoneState& m_phone;
    ServiceHost& m_host;
    // Normalised once in the constructor, as resolve compares normalised paths with it by text.
    const fs::path m_root;
    uint64_t m_packet = 0;
    uint64_t m_nextHandle = 1;
    std::map<uint64_t, OpenFile> m_files;
};

} // namespace

// Blocks until the connection ends. The temporary session is destroyed at the end of the
// statement, which closes its files and frees its locks before this returns.
void serveAfc(Channel& channel, PhoneState& phone, ServiceHost& host)
{
    AfcSession(channel, phone, host).run();
}

} // namespace emulator::detail
