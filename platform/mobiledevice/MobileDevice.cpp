/*
 * Forwards the phone framework's free functions to one process-wide PhoneBackend, so callers use
 * the same names for a real or a simulated phone. A call first checks the pointers it needs, then
 * copies the shared backend pointer under a mutex and runs the backend's method with the mutex
 * released; the result comes back unchanged. The backend is fetched anew for each call, so a swap
 * through setBackend redirects later calls, even those carrying handles the old backend gave out.
 */
#include "platform/mobiledevice/MobileDevice.h"

#include "platform/mobiledevice/DeviceEventQueue.h"
#include "platform/mobiledevice/LibimobiledeviceBackend.h"
#include "platform/mobiledevice/PhoneBackend.h"
#include "platform/mobiledevice/SimulatedPhone.h"

#include <QDir>

#include <mutex>

namespace {

// Answered when a required pointer is null, before a backend is looked up or created. Non-zero, so
// callers take it as a failure.
constexpr int kNoBackend = -1;

std::mutex g_mutex;
std::shared_ptr<PhoneBackend> g_backend; // chosen on the GUI thread at start-up, read from any thread

// Creates the default backend when none is set, under the lock, so two threads racing here get the
// same one. The returned copy keeps the backend alive to the end of the caller's statement, even
// when setBackend swaps it meanwhile. The mutex isn't recursive, so the backend's constructor must
// not call back into here.
std::shared_ptr<PhoneBackend> current()
{
    std::lock_guard guard(g_mutex);
    if (!g_backend)
        g_backend = std::make_shared<LibimobiledeviceBackend>();
    return g_backend;
}

} // namespace

namespace MobileDevice {

// A null `backend` clears the choice, and the next call through current() makes a new default.
void setBackend(std::shared_ptr<PhoneBackend> backend)
{
    // Declared before the guard, so destroyed after it: if this is the last reference, the old
    // backend's destructor runs with the mutex free. Inside the lock, a destructor calling a
    // function of this file would deadlock.
    std::shared_ptr<PhoneBackend> old;
    std::lock_guard guard(g_mutex);
    old = std::move(g_backend);
    g_backend = std::move(backend);
}

std::shared_ptr<PhoneBackend> backend()
{
    return current();
}

void useLibimobiledevice()
{
    setBackend(std::make_shared<LibimobiledeviceBackend>());
}

// When the folder can't be made, the backend in use stays as it was. An existing folder is fine,
// as mkpath then succeeds too.
bool useSimulatedPhone(const QString& dir)
{
    // A phone's file area always holds the folder of the ringtone index.
    if (!QDir().mkpath(dir + QStringLiteral("/iTunes_Control/iTunes")))
        return false;
    auto phone = std::make_shared<SimulatedPhone>(dir);
    // Attached before it is published, so no other thread can reach the phone in its unattached
    // state.
    phone->attach();
    setBackend(std::move(phone));
    return true;
}

// Read from the queue class itself, so asking neither needs nor creates a backend.
uint64_t deliveredEventCount()
{
    return DeviceEventQueue::deliveredCount();
}

} // namespace MobileDevice

mach_error_t AMDeviceNotificationSubscribe(am_device_notification_callback callback, unsigned int, unsigned int,
                                           void* context, am_device_notification** subscription)
{
    if (callback == nullptr)
        return kNoBackend;
    return current()->notificationSubscribe(callback, context, subscription);
}

mach_error_t AMDeviceNotificationUnsubscribe(am_device_notification* subscription)
{
    if (subscription == nullptr)
        return kNoBackend;
    return current()->notificationUnsubscribe(subscription);
}

// Only a token is passed on here, so a null device goes to the backend to answer, like any other
// handle.
mach_error_t AMDeviceConnect(am_device* device)
{
    return current()->deviceConnect(device);
}

int AMDeviceIsPaired(am_device* device)
{
    return current()->deviceIsPaired(device);
}

mach_error_t AMDeviceValidatePairing(am_device* device)
{
    return current()->deviceValidatePairing(device);
}

mach_error_t AMDeviceStartSession(am_device* device)
{
    return current()->deviceStartSession(device);
}

// The last parameter is ignored: nothing is written through it, and it may be null.
mach_error_t AMDeviceStartService(am_device* device, const char* serviceName, service_conn_t* handle, unsigned int*)
{
    if (serviceName == nullptr || handle == nullptr)
        return kNoBackend;
    return current()->deviceStartService(device, serviceName, handle);
}

mach_error_t AMDeviceDisconnect(am_device* device)
{
    return current()->deviceDisconnect(device);
}

// A non-null domain or a null key gives an empty string without asking the backend.
QString AMDeviceCopyValue(am_device* device, const char* domain, const char* key)
{
    if (domain != nullptr || key == nullptr)
        return {};
    return current()->deviceCopyValue(device, key);
}

mach_error_t AMDevicePair(am_device* device)
{
    return current()->devicePair(device);
}

// The timeout argument is ignored; the backend never sees it.
afc_result_t AFCConnectionOpen(service_conn_t handle, unsigned int, afc_connection** connection)
{
    if (connection == nullptr)
        return kNoBackend;
    return current()->connectionOpen(handle, connection);
}

afc_result_t AFCDirectoryOpen(afc_connection* connection, const char* path, afc_directory** directory)
{
    if (path == nullptr || directory == nullptr)
        return kNoBackend;
    return current()->directoryOpen(connection, path, directory);
}

afc_result_t AFCDirectoryRead(afc_connection* connection, afc_directory* directory, const char** name)
{
    if (name == nullptr)
        return kNoBackend;
    return current()->directoryRead(connection, directory, name);
}

afc_result_t AFCDirectoryClose(afc_connection* connection, afc_directory* directory)
{
    return current()->directoryClose(connection, directory);
}

afc_result_t AFCDirectoryCreate(afc_connection* connection, const char* path)
{
    if (path == nullptr)
        return kNoBackend;
    return current()->directoryCreate(connection, path);
}

afc_result_t AFCRemovePath(afc_connection* connection, const char* path)
{
    if (path == nullptr)
        return kNoBackend;
    return current()->removePath(connection, path);
}

afc_result_t AFCRenamePath(afc_connection* connection, const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return kNoBackend;
    return current()->renamePath(connection, from, to);
}

afc_result_t AFCFileRefOpen(afc_connection* connection, const char* path, uint64_t mode, afc_file_ref* ref)
{
    if (path == nullptr || ref == nullptr)
        return kNoBackend;
    return current()->fileRefOpen(connection, path, mode, ref);
}

// `length` is tested before it is read. A null buffer passes only with a zero length: null with 0
// reaches the backend, null with 16 is refused.
afc_result_t AFCFileRefRead(afc_connection* connection, afc_file_ref ref, void* buffer, uint32_t* length)
{
    if (length == nullptr || (buffer == nullptr && *length > 0))
        return kNoBackend;
    return current()->fileRefRead(connection, ref, buffer, length);
}

afc_result_t AFCFileRefWrite(afc_connection* connection, afc_file_ref ref, const void* buffer, uint32_t length)
{
    if (buffer == nullptr && length > 0)
        return kNoBackend;
    return current()->fileRefWrite(connection, ref, buffer, length);
}

afc_result_t AFCFileRefClose(afc_connection* connection, afc_file_ref ref)
{
    return current()->fileRefClose(connection, ref);
}

afc_result_t AFCFileRefLock(afc_connection* connection, afc_file_ref ref)
{
    return current()->fileRefLock(connection, ref);
}

afc_result_t AFCFileRefUnlock(afc_connection* connection, afc_file_ref ref)
{
    return current()->fileRefUnlock(connection, ref);
}

afc_result_t AFCFileInfoOpen(afc_connection* connection, const char* path, afc_dictionary** info)
{
    if (path == nullptr || info == nullptr)
        return kNoBackend;
    return current()->fileInfoOpen(connection, path, info);
}

afc_result_t AFCKeyValueRead(afc_dictionary* info, const char** key, const char** value)
{
    if (key == nullptr || value == nullptr)
        return kNoBackend;
    return current()->keyValueRead(info, key, value);
}

afc_result_t AFCKeyValueClose(afc_dictionary* info)
{
    return current()->keyValueClose(info);
}

// The third argument, the user info, is dropped; only the name reaches the backend.
mach_error_t AMDPostNotification(service_conn_t notifyService, const char* name, const char*)
{
    if (name == nullptr)
        return kNoBackend;
    return current()->postNotification(notifyService, name);
}

mach_error_t AMDServiceConnectionInvalidate(service_conn_t service)
{
    return current()->serviceInvalidate(service);
}
