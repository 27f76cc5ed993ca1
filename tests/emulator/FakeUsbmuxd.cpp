/*
 * Plays the usbmuxd daemon on a Unix socket, so that real client libraries find and reach the
 * emulated phones. One thread accepts clients and each connection gets its own thread, which reads
 * framed plist requests and answers them until a successful Connect turns the connection into a
 * stream to one phone service. Services call back through ServiceHost to open ports or to unplug
 * their phone. The mutex in Impl guards the lists of phones and connections; where a phone's own
 * mutex is needed too, it is taken second. Phones stay attached across stop and start.
 */
#include "tests/emulator/PhoneEmulator.h"
#include "tests/emulator/Services.h"

#include <usbmuxd.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace emulator {

namespace {

// Four little-endian 32-bit words: length, version, message kind and tag.
constexpr uint32_t MuxHeaderSize = 16;
constexpr uint32_t MuxPlistMessage = 8;
// One MiB; bounds the buffer that serveRequests allocates from a length the client sent.
constexpr uint32_t MaxMuxMessage = 1 << 20;
constexpr uint64_t ResultOk = 0;
constexpr uint64_t ResultBadCommand = 1;
constexpr uint64_t ResultBadDevice = 2;
constexpr uint64_t ResultConnectionRefused = 3;
// Start of the dynamic port range; openServicePort hands out 49152 to 65535 and then begins again
// here.
constexpr uint16_t FirstServicePort = 49152;

using detail::Plist;

// A reply repeats the tag of its request so the client can match the two; messages nobody asked
// for, such as Attached, go out with tag 0.
bool sendMux(detail::Channel& channel, uint32_t tag, plist_t message)
{
    const std::string xml = detail::toXml(message);
    std::string packet;
    // The length includes the header: 400 bytes of XML are announced as 416.
    detail::putLe32(packet, static_cast<uint32_t>(MuxHeaderSize + xml.size()));
    detail::putLe32(packet, 1);
    detail::putLe32(packet, MuxPlistMessage);
    detail::putLe32(packet, tag);
    packet += xml;
    return channel.writeAll(packet);
}

bool sendResult(detail::Channel& channel, uint32_t tag, uint64_t number)
{
    Plist result(plist_new_dict());
    plist_dict_set_item(result.get(), "MessageType", plist_new_string("Result"));
    plist_dict_set_item(result.get(), "Number", plist_new_uint(number));
    return sendMux(channel, tag, result.get());
}

Plist attachedMessage(const std::string& udid, uint32_t deviceId)
{
    Plist properties(plist_new_dict());
    plist_dict_set_item(properties.get(), "ConnectionSpeed", plist_new_uint(480000000));
    plist_dict_set_item(properties.get(), "ConnectionType", plist_new_string("USB"));
    plist_dict_set_item(properties.get(), "DeviceID", plist_new_uint(deviceId));
    plist_dict_set_item(properties.get(), "LocationID", plist_new_uint(0x14100000 + deviceId));
    plist_dict_set_item(properties.get(), "ProductID", plist_new_uint(0x12a8));
    plist_dict_set_item(properties.get(), "SerialNumber", plist_new_string(udid.c_str()));
    Plist message(plist_new_dict());
    plist_dict_set_item(message.get(), "MessageType", plist_new_string("Attached"));
    plist_dict_set_item(message.get(), "DeviceID", plist_new_uint(deviceId));
    // The dictionary takes over the node it is given, so release() gives up ownership here; with
    // get() it would be freed twice.
    plist_dict_set_item(message.get(), "Properties", properties.release());
    return message;
}

Plist deviceMessage(const char* type, uint32_t deviceId)
{
    Plist message(plist_new_dict());
    plist_dict_set_item(message.get(), "MessageType", plist_new_string(type));
    plist_dict_set_item(message.get(), "DeviceID", plist_new_uint(deviceId));
    return message;
}

} // namespace

// Lock order is this mutex first, then a phone's. A service must therefore not hold its phone's
// mutex when it calls openServicePort or detachPhone. Methods ending in Locked expect the caller
// to hold this mutex already.
struct FakeUsbmuxd::Impl : detail::ServiceHost {
    // Shared between the connections list and its own thread, so it stays valid for whichever lets
    // go last.
    struct Connection {
        int fd = -1;      // closed by its own thread; shut down by others to wake it
        std::string udid; // the phone it carries a stream to; empty for usbmuxd requests
        bool listening = false;
        std::thread thread;
    };

    // Dropped on detach. A connection being served holds its own reference to the state, so the
    // service can finish after this entry is gone.
    struct AttachedPhone {
        std::shared_ptr<FakePhone> phone;
        std::shared_ptr<detail::PhoneState> state;
        uint32_t deviceId = 0;
        std::map<uint16_t, std::string> servicePorts; // each taken by one Connect
    };

    explicit Impl(std::string path) : socketPath(std::move(path)) {}

    const std::string socketPath;
    mutable std::mutex mutex; // guards everything below
    bool running = false;
    int listenFd = -1;
    int wakeFds[2] = {-1, -1};
    std::thread acceptThread;
    std::list<std::shared_ptr<Connection>> connections;
    std::vector<AttachedPhone> attached;
    std::map<std::string, std::shared_ptr<detail::PhoneState>> known; // every phone ever attached
    std::vector<std::string> savedPairRecords;
    uint32_t nextDeviceId = 1;
    uint16_t nextPort = FirstServicePort;

    // Does nothing when already running. On failure it returns false with no descriptor left open,
    // so it can be tried again.
    bool start()
    {
        std::lock_guard lock(mutex);
        if (running) {
            return true;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path needs room for its terminating NUL, so one exactly as long as sun_path is
        // refused as well.
        if (socketPath.size() >= sizeof address.sun_path) {
            return false;
        }
        // The + 1 copies the NUL. The unlink after it removes a socket file left by an earlier
        // run, which would make bind fail.
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
        ::unlink(socketPath.c_str());
        listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listenFd, 64) != 0 || ::pipe2(wakeFds, O_CLOEXEC) != 0) {
            // stop() returns early while running is false, so descriptors from a half-finished
            // start have to be closed here.
            closeListenerLocked();
            return false;
        }
        running = true;
        acceptThread = std::thread([this] { acceptLoop(); });
        return true;
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            if (!running) {
                return;
            }
            running = false;
            const char wake = 1;
            // Wakes the accept thread, whose poll has no timeout; without this byte the join below
            // could wait forever.
            [[maybe_unused]] const ssize_t ignored = ::write(wakeFds[1], &wake, 1);
        }
        // Joined without the mutex, because acceptLoop may need it to register a last client. Once
        // the thread has ended, no connection can be added behind the shutdown loop.
        acceptThread.join();
        std::list<std::shared_ptr<Connection>> ending;
        {
            std::lock_guard lock(mutex);
            for (auto& connection : connections) {
                if (connection->fd >= 0) {
                    ::shutdown(connection->fd, SHUT_RDWR);
                }
            }
            // Moved out so the joins can run unlocked: each serve thread needs the mutex to close
            // its fd before it can end. The shutdown above makes their blocked reads return.
            ending.swap(connections);
        }
        for (auto& connection : ending) {
            connection->thread.join();
        }
        std::lock_guard lock(mutex);
        closeListenerLocked();
        ::unlink(socketPath.c_str());
    }

    void closeListenerLocked()
    {
        // Resetting each to -1 makes a second call harmless and lets this clean up after a start
        // that failed at any step.
        for (int* fd : {&listenFd, &wakeFds[0], &wakeFds[1]}) {
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        }
    }

    void acceptLoop()
    {
        detail::holdSigpipeOnThisThread();
        while (true) {
            pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFds[0], POLLIN, 0}};
            // An interrupted poll leaves revents at zero, so the loop simply goes round again; any
            // other error ends accepting.
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
                return;
            }
            // Looked at before the listening socket, so a stop wins over a client that is waiting
            // at the same moment.
            if (fds[1].revents != 0) {
                return;
            }
            if ((fds[0].revents & POLLIN) == 0) {
                continue;
            }
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            // Held until the thread handle is stored. serve needs this lock to mark its fd closed,
            // so even a very short connection cannot look finished before it can be joined.
            std::lock_guard lock(mutex);
            reapFinishedLocked();
            auto connection = std::make_shared<Connection>();
            connection->fd = fd;
            connections.push_back(connection);
            connection->thread = std::thread([this, connection] { serve(connection); });
        }
    }

    // A finished thread has closed its fd as its last step under the lock, so joining it here is immediate.
    void reapFinishedLocked()
    {
        for (auto it = connections.begin(); it != connections.end();) {
            if ((*it)->fd < 0 && (*it)->thread.joinable()) {
                (*it)->thread.join();
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }

    void serve(const std::shared_ptr<Connection>& connection)
    {
        // OpenSSL writes the session's records with write(): a client that hung up must only fail the write.
        detail::holdSigpipeOnThisThread();
        {
            // In a scope of its own so that the channel is destroyed before the descriptor under
            // it is closed.
            detail::Channel channel(connection->fd);
            serveRequests(channel, *connection);
        }
        // Closing and setting -1 happen under one lock. Otherwise stop, detachPhone or a broadcast
        // could act on a number the system has already given to another file.
        std::lock_guard lock(mutex);
        ::close(connection->fd);
        connection->fd = -1;
    }

    void serveRequests(detail::Channel& channel, Connection& connection)
    {
        while (true) {
            unsigned char header[MuxHeaderSize];
            if (!channel.readExact(header, sizeof header)) {
                return;
            }
            const uint32_t length = detail::readLe32(header);
            const uint32_t message = detail::readLe32(header + 8);
            const uint32_t tag = detail::readLe32(header + 12);
            // A length under 16 would wrap in the unsigned subtraction below: 10 - 16 becomes
            // nearly 4 GiB. After a bad length the start of the next message is unknown, so the
            // connection ends.
            if (length < MuxHeaderSize || length > MaxMuxMessage) {
                return;
            }
            std::string body(length - MuxHeaderSize, '\0');
            if (!channel.readExact(body.data(), body.size())) {
                return;
            }
            // Here the whole message has been read and the stream is still in step, so an
            // unreadable body costs an error reply and not the connection.
            Plist request = message == MuxPlistMessage ? detail::parsePlist(body) : nullptr;
            if (!request) {
                sendResult(channel, tag, ResultBadCommand);
                continue;
            }
            if (!answer(channel, connection, tag, request.get())) {
                return;
            }
        }
    }

    // Returns false when the connection is to end: a reply could not be sent, or a Connect has
    // used the stream up.
    bool answer(detail::Channel& channel, Connection& connection, uint32_t tag, plist_t request)
    {
        const std::string type = detail::stringItem(request, "MessageType");
        if (type == "Listen") {
            // Held across the reply and the list of present phones. A phone attached or detached
            // meanwhile is broadcast afterwards, so the listener neither misses it nor hears of it
            // twice.
            std::lock_guard lock(mutex);
            connection.listening = true;
            if (!sendResult(channel, tag, ResultOk)) {
                return false;
            }
            for (const auto& phone : attached) {
                sendMux(channel, 0, attachedMessage(phone.state->udid, phone.deviceId).get());
            }
            return true;
        }
        if (type == "ListDevices") {
            Plist list(plist_new_array());
            {
                // Covers just the building of the list; the reply is sent unlocked, so a slow
                // client does not hold up the others.
                std::lock_guard lock(mutex);
                for (const auto& phone : attached) {
                    plist_array_append_item(list.get(), attachedMessage(phone.state->udid, phone.deviceId).release());
                }
            }
            Plist reply(plist_new_dict());
            plist_dict_set_item(reply.get(), "DeviceList", list.release());
            return sendMux(channel, tag, reply.get());
        }
        if (type == "ReadBUID") {
            Plist reply(plist_new_dict());
            plist_dict_set_item(reply.get(), "BUID", plist_new_string(pairingKeys().systemBuid.c_str()));
            return sendMux(channel, tag, reply.get());
        }
        if (type == "ReadPairRecord") {
            return readPairRecord(channel, tag, detail::stringItem(request, "PairRecordID"));
        }
        if (type == "SavePairRecord") {
            return savePairRecord(channel, tag, request);
        }
        if (type == "DeleteSavedPairRecord") {
            return sendResult(channel, tag, ResultOk);
        }
        if (type == "Connect") {
            return connect(channel, connection, tag, request);
        }
        return sendResult(channel, tag, ResultBadCommand);
    }

    bool readPairRecord(detail::Channel& channel, uint32_t tag, const std::string& udid)
    {
        bool paired = false;
        HostRecord which = HostRecord::Sha256;
        std::string record;
        {
            std::lock_guard lock(mutex);
            // Looked up in known, not attached, so the record can still be read after the phone is
            // unplugged.
            auto it = known.find(udid);
            if (it != known.end()) {
                std::lock_guard phoneLock(it->second->mutex);
                paired = it->second->paired;
                which = it->second->hostRecord;
                record = it->second->savedPairRecord;
            }
        }
        // A record a client saved comes first, then one generated for a paired phone. With
        // neither, the answer is result 2.
        if (record.empty() && !paired) {
            return sendResult(channel, tag, ResultBadDevice);
        }
        if (record.empty()) {
            // Made outside both locks, from the copied HostRecord, since producing it can take
            // time.
            record = pairRecordPlist(which);
        }
        Plist reply(plist_new_dict());
        plist_dict_set_item(reply.get(), "PairRecordData", plist_new_data(record.data(), record.size()));
        return sendMux(channel, tag, reply.get());
    }

    // Keeps the record for the phone; with a DeviceID, listeners learn that the phone is paired now.
    bool savePairRecord(detail::Channel& channel, uint32_t tag, plist_t request)
    {
        const std::string udid = detail::stringItem(request, "PairRecordID");
        plist_t data = plist_dict_get_item(request, "PairRecordData");
        const auto deviceId = static_cast<uint32_t>(detail::uintItem(request, "DeviceID"));
        std::string record;
        if (data && plist_get_node_type(data) == PLIST_DATA) {
            char* bytes = nullptr;
            uint64_t length = 0;
            plist_get_data_val(data, &bytes, &length);
            // libplist hands over an allocated copy that the caller must free. Without data the
            // record stays empty, and an earlier saved one is then left in place.
            record.assign(bytes ? bytes : "", bytes ? length : 0);
            std::free(bytes);
        }
        std::lock_guard lock(mutex);
        // Logged for unknown phones, empty records and repeats too, so a test sees each save
        // request that arrived.
        savedPairRecords.push_back(udid);
        auto it = known.find(udid);
        if (it != known.end() && !record.empty()) {
            std::lock_guard phoneLock(it->second->mutex);
            it->second->savedPairRecord = record;
        }
        // Sent before the broadcast, so a client that both saves and listens on this connection
        // reads its result ahead of the Paired message.
        const bool sent = sendResult(channel, tag, ResultOk);
        for (const auto& phone : attached) {
            // Device ids start at 1, so zero stands for no phone.
            if (deviceId != 0 && phone.deviceId == deviceId) {
                broadcastLocked(deviceMessage("Paired", deviceId).get());
            }
        }
        return sent;
    }

    bool connect(detail::Channel& channel, Connection& connection, uint32_t tag, plist_t request)
    {
        const auto deviceId = static_cast<uint32_t>(detail::uintItem(request, "DeviceID"));
        // Clients put the port into the plist in network byte order: on a little-endian machine
        // 49152 (0xC000) arrives as 192 (0x00C0) and is swapped back here.
        const auto port = ntohs(static_cast<uint16_t>(detail::uintItem(request, "PortNumber")));
        std::shared_ptr<detail::PhoneState> phone;
        std::string service;
        // Starts as 2 for an unknown device, becomes 3 once the device is found, and 0 when the
        // port leads to a service.
        uint64_t result = ResultBadDevice;
        {
            std::lock_guard lock(mutex);
            auto it = std::find_if(attached.begin(), attached.end(),
                                   [&](const AttachedPhone& p) { return p.deviceId == deviceId; });
            if (it != attached.end()) {
                result = ResultConnectionRefused;
                auto servicePort = it->servicePorts.find(port);
                if (port == detail::LockdownPort) {
                    service = "lockdownd";
                } else if (servicePort != it->servicePorts.end()) {
                    service = servicePort->second;
                    // A service port works for one Connect and the next is refused; the lockdown
                    // port can be connected to again and again.
                    it->servicePorts.erase(servicePort);
                }
                if (!service.empty()) {
                    result = ResultOk;
                    phone = it->state;
                    // Set under the lock so that detachPhone can find this connection and cut it
                    // off.
                    connection.udid = phone->udid;
                }
            }
        }
        // The last usbmuxd message on a successful Connect; from here the bytes belong to the
        // service.
        if (!sendResult(channel, tag, result)) {
            return false;
        }
        // A refused client keeps its connection and may send another request.
        if (result != ResultOk) {
            return true;
        }
        if (service == "lockdownd") {
            detail::serveLockdownd(channel, *phone, *this);
        } else if (service == detail::AfcServiceName) {
            detail::serveAfc(channel, *phone, *this);
        } else {
            // Takes every service name other than the two above, so a new service needs its own
            // branch here.
            detail::serveNotificationProxy(channel, *phone);
        }
        return false;
    }

    uint16_t openServicePort(detail::PhoneState& phone, const std::string& service) override
    {
        std::lock_guard lock(mutex);
        // A port is used up even if the phone has been detached meanwhile; it is then recorded
        // nowhere and leads to no service.
        const uint16_t port = nextPort;
        nextPort = nextPort == 65535 ? FirstServicePort : static_cast<uint16_t>(nextPort + 1);
        for (auto& entry : attached) {
            if (entry.state.get() == &phone) {
                entry.servicePorts[port] = service;
            }
        }
        return port;
    }

    // May run on a thread serving this very phone: it shuts sockets down but joins nothing, so it
    // cannot wait for itself. The phone stays in known.
    void detachPhone(const std::string& udid) override
    {
        std::lock_guard lock(mutex);
        auto it = std::find_if(attached.begin(), attached.end(),
                               [&](const AttachedPhone& p) { return p.state->udid == udid; });
        if (it == attached.end()) {
            return;
        }
        const uint32_t deviceId = it->deviceId;
        attached.erase(it);
        for (auto& connection : connections) {
            // Connections that just listen have an empty udid, so they survive and receive the
            // Detached message below.
            if (connection->fd >= 0 && connection->udid == udid) {
                ::shutdown(connection->fd, SHUT_RDWR);
            }
        }
        broadcastLocked(deviceMessage("Detached", deviceId).get());
    }

    // Tells listeners without changing the phone's paired flag; a phone that is not attached is
    // passed over.
    void announcePaired(const std::string& udid)
    {
        std::lock_guard lock(mutex);
        for (const auto& phone : attached) {
            if (phone.state->udid == udid) {
                broadcastLocked(deviceMessage("Paired", phone.deviceId).get());
            }
        }
    }

    void attach(std::shared_ptr<FakePhone> phone, std::shared_ptr<detail::PhoneState> state)
    {
        std::lock_guard lock(mutex);
        const bool present = std::any_of(attached.begin(), attached.end(),
                                         [&](const AttachedPhone& p) { return p.state->udid == state->udid; });
        if (present) {
            return;
        }
        // Each attach takes a fresh id, as plugging in again does: a phone that had id 1 can
        // return as 2.
        const uint32_t deviceId = nextDeviceId++;
        {
            std::lock_guard phoneLock(state->mutex);
            state->deviceId = deviceId;
        }
        // A different FakePhone with the same udid replaces the earlier state, and pair records
        // are read from the new one.
        known[state->udid] = state;
        attached.push_back(AttachedPhone{std::move(phone), state, deviceId, {}});
        broadcastLocked(attachedMessage(state->udid, deviceId).get());
    }

    // Call with the mutex held. Failed sends are ignored, since the connection's own thread ends
    // it when its read fails.
    void broadcastLocked(plist_t message)
    {
        for (auto& connection : connections) {
            if (connection->listening && connection->fd >= 0) {
                detail::Channel channel(connection->fd);
                sendMux(channel, 0, message);
            }
        }
    }
};

FakeUsbmuxd::FakeUsbmuxd(std::string socketPath) : m_impl(std::make_unique<Impl>(std::move(socketPath)))
{
}

FakeUsbmuxd::~FakeUsbmuxd()
{
    // The threads use Impl through a plain pointer, so they must be joined before m_impl is
    // destroyed.
    stop();
}

const std::string& FakeUsbmuxd::socketPath() const
{
    return m_impl->socketPath;
}

bool FakeUsbmuxd::start()
{
    return m_impl->start();
}

void FakeUsbmuxd::stop()
{
    m_impl->stop();
}

void FakeUsbmuxd::restart()
{
    // Clients lose their connections and must listen again; attached phones keep their device ids.
    m_impl->stop();
    m_impl->start();
}

void FakeUsbmuxd::attach(std::shared_ptr<FakePhone> phone)
{
    if (!phone) {
        return;
    }
    // Copied before phone is moved from. The tone library is started before any client can see the
    // phone.
    auto state = phone->m_state;
    state->toneLibrary.start();
    m_impl->attach(std::move(phone), std::move(state));
}

void FakeUsbmuxd::detach(const std::string& udid)
{
    m_impl->detachPhone(udid);
}

void FakeUsbmuxd::announcePaired(const std::string& udid)
{
    m_impl->announcePaired(udid);
}

std::vector<std::string> FakeUsbmuxd::attachedUdids() const
{
    std::lock_guard lock(m_impl->mutex);
    std::vector<std::string> out;
    for (const auto& phone : m_impl->attached) {
        out.push_back(phone.state->udid);
    }
    return out;
}

std::vector<std::string> FakeUsbmuxd::savedPairRecordIds() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->savedPairRecords;
}

// Changes the whole process: the variable is overwritten, and child processes started later
// inherit it.
void useEmulatorSocket(const std::string& socketPath)
{
    ::setenv("USBMUXD_SOCKET_ADDRESS", ("UNIX:" + socketPath).c_str(), 1);
    libusbmuxd_set_use_inotify(0);
}

} // namespace emulator
