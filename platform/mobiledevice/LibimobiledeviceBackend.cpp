/*
 * Answers device, service and AFC calls with libimobiledevice, reached through a table of entry
 * points, and learns of phones from libusbmuxd. An event is copied on libusbmuxd's thread and
 * handled on the GUI thread, where an attach makes a Device under a new token. Callers hold
 * tokens, not pointers: a device, service or connection call looks its token up under m_mutex,
 * keeps a shared_ptr and talks to the phone without that lock. The usual order is deviceConnect, a
 * session, deviceStartService, then connectionOpen or postNotification. A detach drops the tokens,
 * while objects in use live until their call ends.
 */
#include "platform/mobiledevice/LibimobiledeviceBackend.h"

#include "platform/mobiledevice/AfcReadLoop.h"
#include "platform/mobiledevice/DeviceEventQueue.h"
#include "platform/mobiledevice/MobileDeviceLogging.h"
#include "platform/mobiledevice/PairRecord.h"
#include "platform/mobiledevice/PhoneEntryPoints.h"
#include "platform/mobiledevice/PhoneLibrary.h"

#include <plist/plist.h>
#include <usbmuxd.h>

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

constexpr const char* kLabel = "brevallo";
constexpr const char* kNotifyService = "com.apple.mobile.notification_proxy";
// Answered by the device and service calls when a token is no longer in its map; the AFC calls
// answer kAfcStale instead, which is an error of their own kind.
constexpr int kStaleHandle = -1;
constexpr afc_result_t kAfcStale = AFC_E_SERVICE_NOT_CONNECTED;
// lockdownd drops a connection that idles for about 10 s: one unused for longer than this is opened afresh.
constexpr std::chrono::seconds kLockdownFreshFor{4};

// Frees an object through the table of the library that made it.
template <auto Free> struct Release {
    // May stay null in an empty owner: unique_ptr doesn't call its deleter for a null pointer.
    const PhoneEntryPoints* api = nullptr;
    template <typename Object> void operator()(Object* p) const { (api->*Free)(p); }
};

// The library's handle types are themselves pointers, while unique_ptr wants the type pointed to,
// hence remove_pointer. The free function is part of the type, so an owner of one kind of handle
// can't be assigned to another.
template <typename Handle, auto Free> using Owner = std::unique_ptr<std::remove_pointer_t<Handle>, Release<Free>>;
using IdeviceOwner = Owner<idevice_t, &PhoneEntryPoints::idevice_free>;
using LockdownOwner = Owner<lockdownd_client_t, &PhoneEntryPoints::lockdownd_client_free>;
using DescriptorOwner = Owner<lockdownd_service_descriptor_t, &PhoneEntryPoints::lockdownd_service_descriptor_free>;
using AfcOwner = Owner<afc_client_t, &PhoneEntryPoints::afc_client_free>;
using NpOwner = Owner<np_client_t, &PhoneEntryPoints::np_client_free>;

// OpenSSL writes the lockdown session's TLS records with write(), which raises SIGPIPE (ending the program) once
// the phone has gone. While one of these lives the signal is held back on this thread, and one it raised is dropped,
// so the write just fails.
class SigpipeHeld
{
public:
    SigpipeHeld()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
        // The signal is ours to drop only if it was neither blocked nor pending before. When two
        // of these nest, as when deviceStartService reopens a session, the inner one finds SIGPIPE
        // blocked and leaves any pending one to the outer.
        m_ours = sigismember(&m_previous, SIGPIPE) != 1 && !pending();
    }
    ~SigpipeHeld()
    {
        const timespec now{};
        // Has to come before the mask is restored: unblocking with the signal still pending would
        // deliver it at once. The zero timeout makes the wait return immediately in any case.
        if (m_ours && pending())
            sigtimedwait(&m_pipe, nullptr, &now);
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    static bool pending()
    {
        sigset_t set;
        // Needed because a blocked signal isn't delivered but stays pending, which is how the
        // destructor can tell that a write raised one.
        sigpending(&set);
        return sigismember(&set, SIGPIPE) == 1;
    }
    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_ours = false;
};

struct CFree {
    void operator()(char* p) const { std::free(p); }
};
struct PlistFree {
    void operator()(plist_t p) const { plist_free(p); }
};

// A text value from lockdownd; empty when it has none.
std::string stringValue(const PhoneEntryPoints& api, lockdownd_client_t client, const char* key,
                        lockdownd_error_t* result)
{
    plist_t value = nullptr;
    *result = api.lockdownd_get_value(client, nullptr, key, &value);
    std::unique_ptr<void, PlistFree> owner(value);
    // A value that isn't text gives an empty string with *result still a success, so a caller that
    // needs the value checks both.
    if (*result != LOCKDOWN_E_SUCCESS || value == nullptr || plist_get_node_type(value) != PLIST_STRING)
        return {};
    char* text = nullptr;
    plist_get_string_val(value, &text);
    // plist_get_string_val hands over a copy allocated with malloc, which is why it is released
    // apart from the plist node.
    std::unique_ptr<char, CFree> textOwner(text);
    return text == nullptr ? std::string() : std::string(text);
}

// Errors that mean the connection itself is gone, not that lockdownd refused.
bool connectionLost(lockdownd_error_t error)
{
    // Decides whether deviceStartService tries again on a new session. An error not listed here
    // counts as the phone's own answer and goes back to the caller, as asking again would not
    // change it.
    return error == LOCKDOWN_E_MUX_ERROR || error == LOCKDOWN_E_SSL_ERROR || error == LOCKDOWN_E_PLIST_ERROR ||
           error == LOCKDOWN_E_RECEIVE_TIMEOUT || error == LOCKDOWN_E_UNKNOWN_ERROR;
}

template <typename Handle> Handle toHandle(uint64_t token)
{
    // The result is a number in a pointer's clothes and must not be dereferenced. It goes back
    // through toToken() to be looked up, so a handle kept too long is simply not found instead of
    // pointing at freed memory.
    return reinterpret_cast<Handle>(static_cast<uintptr_t>(token));
}

template <typename Handle> uint64_t toToken(Handle handle)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
}

} // namespace

// Members are freed in reverse order: the lockdown client before the device it talks through.
struct LibimobiledeviceBackend::Device {
    explicit Device(std::string id) : udid(std::move(id)) {}
    // Ending the lockdown session writes to a phone that may be gone; on whichever thread drops the last use.
    ~Device()
    {
        // Declared first so that the signal is held during both resets. The members' own
        // destructors run after this body, when the hold has ended, but by then both owners are
        // empty.
        SigpipeHeld held;
        lockdown.reset();
        idevice.reset();
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    const std::string udid;
    std::mutex mutex; // guards everything below; the attach sequence and a pairing request may run at once
    const PhoneEntryPoints* api = nullptr; // set with `idevice`, by the first connect
    IdeviceOwner idevice;
    LockdownOwner lockdown;
    bool session = false; // `lockdown` runs a session
    std::chrono::steady_clock::time_point lastUse;
    // Filled by deviceConnect and kept after a disconnect. Empty means the phone hasn't told its
    // version yet, and deviceValidatePairing refuses to go on without it.
    std::string productVersion;
    std::string deviceName;

    // atoi stops at the first dot, so "10.3.4" gives 10; an empty version gives 0.
    int majorVersion() const { return std::atoi(productVersion.c_str()); }
    // Call with the mutex held. A session last used 3 s ago is fresh, one used exactly 4 s ago is
    // not. A plain connection from deviceConnect also sets lastUse but is never fresh, because
    // `session` is false.
    bool sessionFresh() const
    {
        return lockdown && session && std::chrono::steady_clock::now() - lastUse < kLockdownFreshFor;
    }
    // A session with the pair record's HostID, on a fresh connection. The handshake helper would start pairing
    // (the phone's Trust dialog) when no record exists, so it only runs once one is known to.
    lockdownd_error_t openSession()
    {
        // Call with the mutex held and after a connect, since `api` and `idevice` are used
        // unchecked below.
        if (!PairRecord::existsFor(udid))
            return LOCKDOWN_E_INVALID_HOST_ID;
        SigpipeHeld held;
        // The old connection is given up before the new one is tried, so after a failure there is
        // neither a client nor a session, and the next call that needs one starts over.
        lockdown.reset();
        session = false;
        lockdownd_client_t client = nullptr;
        const lockdownd_error_t result = api->lockdownd_client_new_with_handshake(idevice.get(), &client, kLabel);
        if (result != LOCKDOWN_E_SUCCESS) {
            qCInfo(lcMobileDevice) << "lockdown session refused:" << result;
            return result;
        }
        // The owner takes the client only after a success; until then `lockdown` stays empty and
        // has nothing to free.
        lockdown = LockdownOwner(client, {api});
        session = true;
        lastUse = std::chrono::steady_clock::now();
        return LOCKDOWN_E_SUCCESS;
    }
};

// A started service. Members are freed in reverse order: the notification client, then the
// descriptor, then this hold on the device, which therefore outlives both. `notifier` is set only
// for the notification proxy, and its presence is what tells the two kinds of service apart.
struct LibimobiledeviceBackend::Service {
    uint64_t deviceToken = 0;
    std::string name;
    std::shared_ptr<Device> device;
    DescriptorOwner descriptor;
    NpOwner notifier;
};

// An open AFC connection. It holds the device but not the service it came from, so
// serviceInvalidate leaves it usable. The client is declared after the device and so is freed
// before it.
struct LibimobiledeviceBackend::Afc {
    uint64_t deviceToken = 0;
    std::shared_ptr<Device> device;
    AfcOwner client;

    // Can rely on a table being there: an Afc is made from a service, and a service only from a
    // device that has connected.
    const PhoneEntryPoints& api() const { return *device->api; }
};

// A NULL-terminated list from AFC: directory entries, or key, value pairs.
struct LibimobiledeviceBackend::List {
    // Takes over the array. It keeps the table that must free it but no device, so a list already
    // fetched can still be read after its phone has gone.
    List(const PhoneEntryPoints* library, char** list) : api(library), items(list) {}
    ~List() { api->afc_dictionary_free(items); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    const PhoneEntryPoints* api;
    char** items;
    // Index of the next unread item. directoryRead moves it by one name, keyValueRead by a key and
    // its value.
    size_t next = 0;
};

LibimobiledeviceBackend::LibimobiledeviceBackend(std::shared_ptr<PhoneLibrary> library)
    : m_library(std::move(library)), m_events(std::make_shared<DeviceEventQueue>())
{
}

LibimobiledeviceBackend::LibimobiledeviceBackend() : LibimobiledeviceBackend(PhoneLibrary::system())
{
}

LibimobiledeviceBackend::~LibimobiledeviceBackend()
{
    // After this returns libusbmuxd calls us no more; work already queued dies with m_events.
    if (m_subscription != nullptr)
        usbmuxd_events_unsubscribe(static_cast<usbmuxd_subscription_context_t>(m_subscription));
}

mach_error_t LibimobiledeviceBackend::notificationSubscribe(am_device_notification_callback callback, void* context,
                                                            am_device_notification** subscription)
{
    am_device_notification* made = m_events->subscribe(callback, context);
    // The first subscriber opens the one usbmuxd subscription and later ones share it. If opening
    // fails, m_subscription stays null and the next call tries again.
    if (m_subscription == nullptr) {
        usbmuxd_subscription_context_t usbmuxContext = nullptr;
        // Captures nothing, so it converts to the plain function pointer libusbmuxd takes; the
        // backend travels as the user data instead.
        auto forward = [](const usbmuxd_event_t* event, void* self) {
            LibimobiledeviceBackend::onUsbmuxEvent(event, self);
        };
        const int result = usbmuxd_events_subscribe(&usbmuxContext, forward, this);
        if (result != 0)
            return result;
        m_subscription = usbmuxContext;
    }
    if (subscription != nullptr)
        *subscription = made;
    return 0;
}

// usbmuxd's subscription stays until the backend goes: another subscriber may come.
mach_error_t LibimobiledeviceBackend::notificationUnsubscribe(am_device_notification* subscription)
{
    m_events->unsubscribe(subscription);
    return 0;
}

// libusbmuxd's monitor thread, holding its mutex: copy the event (its texts live on that thread's stack) and
// hand it over; no device call may be made here.
void LibimobiledeviceBackend::onUsbmuxEvent(const void* rawEvent, void* rawSelf)
{
    const auto* event = static_cast<const usbmuxd_event_t*>(rawEvent);
    auto* self = static_cast<LibimobiledeviceBackend*>(rawSelf);
    // The udid is a fixed-size array, so the length is bounded by strnlen in case no terminator
    // lies within it.
    UsbmuxEvent copy{event->event, event->device.handle,
                     std::string(event->device.udid, strnlen(event->device.udid, sizeof(event->device.udid)))};
    // The closure carries a bare `self`. What stops it from running after the backend is gone is
    // the queue's check that it still exists itself, so m_events must not be kept alive by anyone
    // who outlives the backend.
    self->m_events->post([self, copy] { self->handleEvent(copy); });
}

void LibimobiledeviceBackend::handleEvent(UsbmuxEvent event)
{
    // The filter reduces usbmuxd's raw events to what subscribers should hear; an outcome other
    // than None or Detached is treated as an attach below.
    const UsbmuxEventFilter::Outcome outcome = m_filter.onEvent(event.event, event.handle, event.udid);
    if (outcome == UsbmuxEventFilter::Outcome::None)
        return;
    uint64_t token = 0;
    {
        // The lock covers the lookup only. deliver() must run without it, because callbacks call
        // back into this class and m_mutex would be locked twice on one thread.
        std::lock_guard guard(m_mutex);
        auto known = m_tokenByUdid.find(event.udid);
        if (known != m_tokenByUdid.end())
            token = known->second;
    }
    if (outcome == UsbmuxEventFilter::Outcome::Detached) {
        // Told before the release, so that during the callback the handle still finds its device
        // and the subscriber can clean up with it.
        m_events->deliver(toHandle<am_device*>(token), ADNCI_MSG_DISCONNECTED);
        releaseDevice(token);
        std::lock_guard guard(m_mutex);
        m_tokenByUdid.erase(event.udid);
        return;
    }
    // An attach for a phone still listed replaces its old entry. If the phone was token 5 and now
    // gets 9, calls with 5 answer stale while 9 starts with an unconnected Device. For a phone not
    // listed the token is 0 and this does nothing.
    releaseDevice(token);
    {
        std::lock_guard guard(m_mutex);
        token = nextToken();
        m_tokenByUdid[event.udid] = token;
        m_devices[token] = std::make_shared<Device>(event.udid);
    }
    // The device is in the map before anyone is told, so a callback may call deviceConnect with
    // the handle straight away.
    m_events->deliver(toHandle<am_device*>(token), ADNCI_MSG_CONNECTED);
}

// Drops every handle of a device; the objects die once no call is using them, clients before the device.
void LibimobiledeviceBackend::releaseDevice(uint64_t token)
{
    // 0 stands for no device: handleEvent passes it when the phone has no token.
    if (token == 0)
        return;
    // Declared before the guard, so the objects are freed after it: freeing may talk to the phone.
    std::vector<std::shared_ptr<void>> dying;
    std::lock_guard guard(m_mutex);
    for (auto it = m_afcs.begin(); it != m_afcs.end();) {
        if (it->second->deviceToken == token) {
            // Taking the reference into `dying` before erasing keeps the destructor from running
            // under m_mutex. If a call on another thread still holds the object, it is freed at
            // the end of that call instead.
            dying.push_back(it->second);
            it = m_afcs.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_services.begin(); it != m_services.end();) {
        if (it->second->deviceToken == token) {
            dying.push_back(it->second);
            it = m_services.erase(it);
        } else {
            ++it;
        }
    }
    auto device = m_devices.find(token);
    if (device != m_devices.end()) {
        dying.push_back(device->second);
        m_devices.erase(device);
    }
}

std::shared_ptr<LibimobiledeviceBackend::Device> LibimobiledeviceBackend::device(am_device* handle)
{
    // Only the lookup is locked. The returned shared_ptr keeps the device alive for the whole
    // call, even if a detach removes it from the map meanwhile. Since the lock is gone on return,
    // callers can then take the device's mutex without holding both.
    std::lock_guard guard(m_mutex);
    auto it = m_devices.find(toToken(handle));
    return it == m_devices.end() ? nullptr : it->second;
}

std::shared_ptr<LibimobiledeviceBackend::Service> LibimobiledeviceBackend::service(service_conn_t handle)
{
    std::lock_guard guard(m_mutex);
    auto it = m_services.find(handle);
    return it == m_services.end() ? nullptr : it->second;
}

std::shared_ptr<LibimobiledeviceBackend::Afc> LibimobiledeviceBackend::afc(afc_connection* handle)
{
    std::lock_guard guard(m_mutex);
    auto it = m_afcs.find(toToken(handle));
    return it == m_afcs.end() ? nullptr : it->second;
}

mach_error_t LibimobiledeviceBackend::deviceConnect(am_device* handle)
{
    auto dev = device(handle);
    if (!dev)
        return kStaleHandle;
    std::lock_guard guard(dev->mutex);
    // The connection to the phone is made once and survives deviceDisconnect; only the lockdown
    // client is made anew on each connect. The table is stored with it, so a set `idevice` means
    // `api` is set too.
    if (!dev->idevice) {
        const PhoneEntryPoints* api = m_library->entries();
        if (api == nullptr)
            return kPhoneLibraryMissingError;
        idevice_t idevice = nullptr;
        const idevice_error_t result = api->idevice_new_with_options(
            &idevice, dev->udid.c_str(), static_cast<idevice_options>(IDEVICE_LOOKUP_USBMUX | IDEVICE_LOOKUP_NETWORK));
        if (result != IDEVICE_E_SUCCESS) {
            qCInfo(lcMobileDevice) << "usbmuxd has no connection to the phone:" << result;
            return result;
        }
        dev->api = api;
        dev->idevice = IdeviceOwner(idevice, {api});
    }
    const PhoneEntryPoints& api = *dev->api;
    SigpipeHeld held;
    // Any session ends here, even a fresh one. What follows is a plain connection without a
    // handshake, which is also what deviceValidatePairing needs on older systems.
    dev->lockdown.reset();
    dev->session = false;
    lockdownd_client_t client = nullptr;
    lockdownd_error_t result = api.lockdownd_client_new(dev->idevice.get(), &client, kLabel);
    if (result != LOCKDOWN_E_SUCCESS) {
        qCInfo(lcMobileDevice) << "lockdown refused the connection:" << result;
        return result;
    }
    dev->lockdown = LockdownOwner(client, {&api});
    dev->lastUse = std::chrono::steady_clock::now();
    // What the phone is decides how its pairing is checked; an unpaired phone tells these too.
    dev->productVersion = stringValue(api, client, "ProductVersion", &result);
    if (result != LOCKDOWN_E_SUCCESS)
        return result;
    // The request can succeed and still bring no text. Without a version the way of checking the
    // pairing can't be chosen, so the connect fails.
    if (dev->productVersion.empty())
        return LOCKDOWN_E_MISSING_VALUE;
    // The name is only for show: if this read fails the connect still succeeds, with an empty
    // name.
    dev->deviceName = stringValue(api, client, "DeviceName", &result);
    return 0;
}

int LibimobiledeviceBackend::deviceIsPaired(am_device* handle)
{
    auto dev = device(handle);
    // Asks for the pair record alone, without contacting the phone, so 1 doesn't prove that the
    // phone still accepts it; deviceValidatePairing does that. An unknown handle counts as
    // unpaired. No device lock is needed because the udid is const.
    return dev && PairRecord::existsFor(dev->udid) ? 1 : 0;
}

mach_error_t LibimobiledeviceBackend::deviceValidatePairing(am_device* handle)
{
    auto dev = device(handle);
    if (!dev)
        return kStaleHandle;
    std::lock_guard guard(dev->mutex);
    if (!dev->idevice || dev->productVersion.empty())
        return LOCKDOWN_E_INVALID_ARG;
    if (!PairRecord::existsFor(dev->udid))
        return LOCKDOWN_E_INVALID_HOST_ID;
    // iOS 11 and later no longer know ValidatePair; starting the session proves the pairing on every version.
    if (dev->majorVersion() < 11) {
        // ValidatePair goes over the plain connection left by deviceConnect. Once a session has
        // replaced it, the caller has to connect again first.
        if (!dev->lockdown || dev->session)
            return LOCKDOWN_E_INVALID_ARG;
        SigpipeHeld held;
        const lockdownd_error_t result = dev->api->lockdownd_validate_pair(dev->lockdown.get(), nullptr);
        if (result != LOCKDOWN_E_SUCCESS)
            return result;
    }
    // Replaces the plain connection with a session, so after a success deviceStartSession and
    // deviceStartService can reuse it while it stays fresh.
    return dev->openSession();
}

mach_error_t LibimobiledeviceBackend::deviceStartSession(am_device* handle)
{
    auto dev = device(handle);
    if (!dev)
        return kStaleHandle;
    std::lock_guard guard(dev->mutex);
    if (!dev->idevice)
        return LOCKDOWN_E_INVALID_ARG;
    // Right after deviceValidatePairing this costs nothing: the session is under 4 s old and 0 is
    // returned without a word to the phone.
    return dev->sessionFresh() ? 0 : dev->openSession();
}

mach_error_t LibimobiledeviceBackend::deviceStartService(am_device* handle, const char* serviceName,
                                                         service_conn_t* out)
{
    auto dev = device(handle);
    if (!dev)
        return kStaleHandle;
    // Made outside both locks, so that on an early return or a stale token below its client and
    // descriptor are freed with neither mutex held.
    auto started = std::make_shared<Service>();
    {
        std::lock_guard guard(dev->mutex);
        if (!dev->idevice)
            return LOCKDOWN_E_INVALID_ARG;
        // Remembered because only a kept session earns a second try. One opened just now that
        // fails at once would fail again, so its error is returned.
        const bool reused = dev->sessionFresh();
        if (!reused) {
            const lockdownd_error_t opened = dev->openSession();
            if (opened != LOCKDOWN_E_SUCCESS)
                return opened;
        }
        const PhoneEntryPoints& api = *dev->api;
        SigpipeHeld held;
        lockdownd_service_descriptor_t descriptor = nullptr;
        lockdownd_error_t result = api.lockdownd_start_service(dev->lockdown.get(), serviceName, &descriptor);
        // The phone may have dropped the connection we kept: once more on a fresh one.
        if (reused && connectionLost(result)) {
            result = dev->openSession();
            // The retry happens at most once; its result, good or bad, falls through to the common
            // check below.
            if (result == LOCKDOWN_E_SUCCESS)
                result = api.lockdownd_start_service(dev->lockdown.get(), serviceName, &descriptor);
        }
        if (result != LOCKDOWN_E_SUCCESS) {
            qCInfo(lcMobileDevice) << "service" << serviceName << "refused:" << result;
            return result;
        }
        dev->lastUse = std::chrono::steady_clock::now();
        started->descriptor = DescriptorOwner(descriptor, {&api});
        // The proxy's port waits for us only briefly: connect now, post later.
        if (std::strcmp(serviceName, kNotifyService) == 0) {
            // Connecting here also marks the service: connectionOpen turns away one with a
            // notifier, and postNotification turns away one without.
            np_client_t notifier = nullptr;
            const np_error_t npResult = api.np_client_new(dev->idevice.get(), descriptor, &notifier);
            if (npResult != NP_E_SUCCESS) {
                qCInfo(lcMobileDevice) << "notification proxy refused:" << npResult;
                return npResult;
            }
            started->notifier = NpOwner(notifier, {&api});
        }
    }
    started->deviceToken = toToken(handle);
    started->name = serviceName;
    started->device = dev;
    // The device's mutex was released at the end of the block above. The two mutexes are never
    // held together here, which rules out a deadlock between them.
    std::lock_guard guard(m_mutex);
    // The phone may have been detached while the service was starting. Registering it now would
    // leave an entry that releaseDevice, already done with this token, would not remove.
    if (m_devices.count(started->deviceToken) == 0)
        return kStaleHandle;
    const uint64_t token = nextToken();
    m_services[token] = started;
    *out = static_cast<service_conn_t>(token);
    return 0;
}

mach_error_t LibimobiledeviceBackend::deviceDisconnect(am_device* handle)
{
    auto dev = device(handle);
    if (!dev)
        return kStaleHandle;
    std::lock_guard guard(dev->mutex);
    SigpipeHeld held;
    // Ends the session but keeps `idevice`, the version and the name, so a later
    // deviceStartSession can open a new session without another deviceConnect.
    dev->lockdown.reset();
    dev->session = false;
    return 0;
}

QString LibimobiledeviceBackend::deviceCopyValue(am_device* handle, const char* key)
{
    auto dev = device(handle);
    if (!dev)
        return {};
    // Answers from what deviceConnect stored and doesn't ask the phone. Before the first connect
    // both values are empty, and other keys give a null string. The lock may wait for a connect or
    // a pairing in progress.
    std::lock_guard guard(dev->mutex);
    if (std::strcmp(key, "ProductVersion") == 0)
        return QString::fromStdString(dev->productVersion);
    if (std::strcmp(key, "DeviceName") == 0)
        return QString::fromStdString(dev->deviceName);
    return {};
}

// As idevicepair does: Pair on a plain connection; libimobiledevice saves the new record through usbmuxd,
// which then announces the phone as paired.
mach_error_t LibimobiledeviceBackend::devicePair(am_device* handle)
{
    auto dev = device(handle);
    if (!dev)
        return kStaleHandle;
    std::lock_guard guard(dev->mutex);
    if (!dev->idevice)
        return LOCKDOWN_E_INVALID_ARG;
    const PhoneEntryPoints& api = *dev->api;
    SigpipeHeld held;
    // Uses a client of its own, so a session the device may have running in `lockdown` isn't
    // disturbed.
    lockdownd_client_t client = nullptr;
    lockdownd_error_t result = api.lockdownd_client_new(dev->idevice.get(), &client, kLabel);
    if (result != LOCKDOWN_E_SUCCESS) {
        qCInfo(lcMobileDevice) << "lockdown refused the connection:" << result;
        return result;
    }
    // Declared after `held`, so the client is closed first, while SIGPIPE is still blocked.
    const LockdownOwner owner(client, {&api});
    return api.lockdownd_pair(client, nullptr);
}

afc_result_t LibimobiledeviceBackend::connectionOpen(service_conn_t handle, afc_connection** connection)
{
    auto svc = service(handle);
    // A notification proxy's descriptor names a port that doesn't speak AFC, and its one
    // connection is already taken by the notifier.
    if (!svc || svc->notifier)
        return kAfcStale;
    auto opened = std::make_shared<Afc>();
    {
        // Guards the shared `idevice` while the client is made. Later AFC calls go through their
        // own client and don't take this lock, so a long transfer doesn't hold up lockdown
        // requests.
        std::lock_guard guard(svc->device->mutex);
        const PhoneEntryPoints& api = *svc->device->api;
        afc_client_t client = nullptr;
        const afc_error_t result = api.afc_client_new(svc->device->idevice.get(), svc->descriptor.get(), &client);
        if (result != AFC_E_SUCCESS) {
            qCInfo(lcMobileDevice) << "AFC connection refused:" << result;
            return result;
        }
        opened->client = AfcOwner(client, {&api});
    }
    opened->deviceToken = svc->deviceToken;
    opened->device = svc->device;
    std::lock_guard guard(m_mutex);
    // As in deviceStartService: a detach during the connect must not leave a connection behind in
    // the map.
    if (m_devices.count(opened->deviceToken) == 0)
        return kAfcStale;
    const uint64_t token = nextToken();
    m_afcs[token] = opened;
    *connection = toHandle<afc_connection*>(token);
    return 0;
}

afc_result_t LibimobiledeviceBackend::directoryOpen(afc_connection* connection, const char* path,
                                                    afc_directory** directory)
{
    auto conn = afc(connection);
    if (!conn)
        return kAfcStale;
    char** entries = nullptr;
    // Fetches the whole listing in one go; directoryRead then steps through memory without talking
    // to the phone.
    const afc_error_t result = conn->api().afc_read_directory(conn->client.get(), path, &entries);
    if (result != AFC_E_SUCCESS)
        return result;
    auto list = std::make_shared<List>(&conn->api(), entries);
    std::lock_guard guard(m_mutex);
    const uint64_t token = nextToken();
    m_lists[token] = list;
    *directory = toHandle<afc_directory*>(token);
    return 0;
}

afc_result_t LibimobiledeviceBackend::directoryRead(afc_connection*, afc_directory* directory, const char** name)
{
    std::lock_guard guard(m_mutex);
    auto it = m_lists.find(toToken(directory));
    if (it == m_lists.end())
        return AFC_E_INVALID_ARG;
    List& list = *it->second;
    *name = list.items != nullptr && list.items[list.next] != nullptr ? list.items[list.next++] : nullptr;
    return 0;
}

afc_result_t LibimobiledeviceBackend::directoryClose(afc_connection*, afc_directory* directory)
{
    // Declared before the guard, so it is destroyed after it and the array is freed with m_mutex
    // released. keyValueClose does the same.
    std::shared_ptr<List> list;
    std::lock_guard guard(m_mutex);
    auto it = m_lists.find(toToken(directory));
    if (it == m_lists.end())
        return AFC_E_INVALID_ARG;
    list = std::move(it->second);
    m_lists.erase(it);
    return 0;
}

afc_result_t LibimobiledeviceBackend::directoryCreate(afc_connection* connection, const char* path)
{
    auto conn = afc(connection);
    // `conn` keeps the AFC client alive through the call even if the phone is detached on the GUI
    // thread meanwhile; the path and file calls below all work this way.
    return conn ? conn->api().afc_make_directory(conn->client.get(), path) : kAfcStale;
}

afc_result_t LibimobiledeviceBackend::removePath(afc_connection* connection, const char* path)
{
    auto conn = afc(connection);
    return conn ? conn->api().afc_remove_path(conn->client.get(), path) : kAfcStale;
}

afc_result_t LibimobiledeviceBackend::renamePath(afc_connection* connection, const char* from, const char* to)
{
    auto conn = afc(connection);
    return conn ? conn->api().afc_rename_path(conn->client.get(), from, to) : kAfcStale;
}

afc_result_t LibimobiledeviceBackend::fileRefOpen(afc_connection* connection, const char* path, uint64_t mode,
                                                  afc_file_ref* ref)
{
    auto conn = afc(connection);
    if (!conn)
        return kAfcStale;
    // Filled by the phone: unlike the other handles this one is not a token of ours, so it means
    // something only together with the connection that opened it.
    uint64_t handle = 0;
    const afc_error_t result =
        conn->api().afc_file_open(conn->client.get(), path, static_cast<afc_file_mode_t>(mode), &handle);
    if (result != AFC_E_SUCCESS)
        return result;
    *ref = handle;
    return 0;
}

afc_result_t LibimobiledeviceBackend::fileRefRead(afc_connection* connection, afc_file_ref ref, void* buffer,
                                                  uint32_t* length)
{
    auto conn = afc(connection);
    if (!conn)
        return kAfcStale;
    // Binds the connection and file, leaving AfcReadLoop to move the buffer forward and add up the
    // bytes. `*length` goes in as the size wanted and comes out as the size read, which is smaller
    // at the end of the file.
    auto readChunk = [&](char* into, uint32_t wanted, uint32_t* got) {
        return static_cast<int>(conn->api().afc_file_read(conn->client.get(), ref, into, wanted, got));
    };
    return AfcReadLoop::readAll(readChunk, buffer, length);
}

afc_result_t LibimobiledeviceBackend::fileRefWrite(afc_connection* connection, afc_file_ref ref, const void* buffer,
                                                   uint32_t length)
{
    auto conn = afc(connection);
    if (!conn)
        return kAfcStale;
    const char* bytes = static_cast<const char*>(buffer);
    uint32_t total = 0;
    // One write may take less than it was given. For 100 bytes of which the first call takes 60,
    // the second sends 40 from offset 60. A length of 0 succeeds without a call.
    while (total < length) {
        uint32_t written = 0;
        const afc_error_t result =
            conn->api().afc_file_write(conn->client.get(), ref, bytes + total, length - total, &written);
        if (result != AFC_E_SUCCESS)
            return result;
        // A success that wrote nothing would repeat the same request forever, so it is turned into
        // an error. Bytes sent before an error stay written, and the caller isn't told how many.
        if (written == 0)
            return AFC_E_WRITE_ERROR;
        total += written;
    }
    return 0;
}

afc_result_t LibimobiledeviceBackend::fileRefClose(afc_connection* connection, afc_file_ref ref)
{
    auto conn = afc(connection);
    return conn ? conn->api().afc_file_close(conn->client.get(), ref) : kAfcStale;
}

afc_result_t LibimobiledeviceBackend::fileRefLock(afc_connection* connection, afc_file_ref ref)
{
    auto conn = afc(connection);
    // Asks for an exclusive lock; fileRefUnlock makes the same call with AFC_LOCK_UN.
    return conn ? conn->api().afc_file_lock(conn->client.get(), ref, AFC_LOCK_EX) : kAfcStale;
}

afc_result_t LibimobiledeviceBackend::fileRefUnlock(afc_connection* connection, afc_file_ref ref)
{
    auto conn = afc(connection);
    return conn ? conn->api().afc_file_lock(conn->client.get(), ref, AFC_LOCK_UN) : kAfcStale;
}

afc_result_t LibimobiledeviceBackend::fileInfoOpen(afc_connection* connection, const char* path, afc_dictionary** info)
{
    auto conn = afc(connection);
    if (!conn)
        return kAfcStale;
    char** pairs = nullptr;
    const afc_error_t result = conn->api().afc_get_file_info(conn->client.get(), path, &pairs);
    if (result != AFC_E_SUCCESS)
        return result;
    // Refused here because keyValueRead indexes the array without checking it for null.
    if (pairs == nullptr)
        return AFC_E_OBJECT_NOT_FOUND;
    auto list = std::make_shared<List>(&conn->api(), pairs);
    std::lock_guard guard(m_mutex);
    const uint64_t token = nextToken();
    m_lists[token] = list;
    *info = toHandle<afc_dictionary*>(token);
    return 0;
}

afc_result_t LibimobiledeviceBackend::keyValueRead(afc_dictionary* info, const char** key, const char** value)
{
    std::lock_guard guard(m_mutex);
    auto it = m_lists.find(toToken(info));
    if (it == m_lists.end())
        return AFC_E_INVALID_ARG;
    List& list = *it->second;
    // The key is tested first, so at the terminator the entry beyond it isn't read. With
    // {"st_size", "10", NULL} the first call gives the pair and moves `next` to 2; the second
    // finds NULL and gives two nulls with result 0. A last key without a value is not reported.
    if (list.items[list.next] == nullptr || list.items[list.next + 1] == nullptr) {
        *key = nullptr;
        *value = nullptr;
        return 0;
    }
    *key = list.items[list.next];
    *value = list.items[list.next + 1];
    list.next += 2;
    return 0;
}

afc_result_t LibimobiledeviceBackend::keyValueClose(afc_dictionary* info)
{
    std::shared_ptr<List> list;
    std::lock_guard guard(m_mutex);
    auto it = m_lists.find(toToken(info));
    if (it == m_lists.end())
        return AFC_E_INVALID_ARG;
    list = std::move(it->second);
    m_lists.erase(it);
    return 0;
}

mach_error_t LibimobiledeviceBackend::postNotification(service_conn_t notifyService, const char* name)
{
    auto svc = service(notifyService);
    if (!svc || !svc->notifier)
        return kStaleHandle;
    // Posts over the connection made in deviceStartService, so no lockdown session is needed by
    // now.
    return svc->device->api->np_post_notification(svc->notifier.get(), name);
}

// The service's clients are freed with its last use: the notification proxy's says goodbye to the phone first.
mach_error_t LibimobiledeviceBackend::serviceInvalidate(service_conn_t service)
{
    std::shared_ptr<Service> gone;
    {
        // The lock ends with this block, before the reset below: freeing the clients may talk to
        // the phone and must not hold up other lookups.
        std::lock_guard guard(m_mutex);
        auto it = m_services.find(service);
        if (it == m_services.end())
            return kStaleHandle;
        gone = std::move(it->second);
        m_services.erase(it);
    }
    SigpipeHeld held;
    // Reset by hand while `held` is alive; left to its destructor, `gone` would be freed after the
    // signal was let through again. If another call still uses the service, it is freed when that
    // call ends.
    gone.reset();
    return 0;
}
