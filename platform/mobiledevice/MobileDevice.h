#pragma once

#include <QString>

#include <cstdint>
#include <memory>

// The phone framework's functions, as the device layer calls them. Every handle is an opaque token that the
// backend looks up; nothing ever dereferences one, so a stale handle (after a detach) is simply answered with an
// error. Results are 0 for success, except AMDeviceIsPaired (non-zero: paired).
struct am_device;
struct am_device_notification;
struct afc_connection;
struct afc_directory;
struct afc_dictionary;

using service_conn_t = uint32_t;
using afc_file_ref = uint64_t;
using mach_error_t = int;
using afc_result_t = int;

constexpr uint32_t ADNCI_MSG_CONNECTED = 1;
constexpr uint32_t ADNCI_MSG_DISCONNECTED = 2;

// Answers of the pairing and session functions, as lockdownd numbers them.
constexpr mach_error_t kAMDPasswordProtectedError = -17; // a passcode is set and the phone is locked
constexpr mach_error_t kAMDUserDeniedPairingError = -18; // the user tapped Don't Trust
constexpr mach_error_t kAMDPairingPendingError = -19;    // the Trust dialog shows; nobody tapped it yet
constexpr mach_error_t kAMDInvalidHostIDError = -21;     // the phone does not know this computer
// Answered by the functions that talk to a phone when libimobiledevice can't be opened; none of lockdownd's.
constexpr mach_error_t kPhoneLibraryMissingError = -1000;

struct am_device_notification_callback_info {
    am_device* dev = nullptr;
    uint32_t msg = 0;
};

using am_device_notification_callback = void (*)(am_device_notification_callback_info* info, void* context);

// The callback always runs on the GUI thread, whatever thread the platform learnt of the event on.
mach_error_t AMDeviceNotificationSubscribe(am_device_notification_callback callback, unsigned int unused0,
                                           unsigned int unused1, void* context, am_device_notification** subscription);
// Ends one subscription: once it returns, its callback hears of no further event.
mach_error_t AMDeviceNotificationUnsubscribe(am_device_notification* subscription);
// Opens a lockdown connection and reads the phone's ProductVersion and DeviceName, before any session. The first
// call opens the phone library; kPhoneLibraryMissingError when it can't.
mach_error_t AMDeviceConnect(am_device* device);
// Only looks at the pair record; never starts pairing.
int AMDeviceIsPaired(am_device* device);
// A pair record exists and a lockdown session starts with its HostID; below iOS 11 lockdownd's ValidatePair
// must accept it as well (later versions no longer know that request). Never starts pairing.
mach_error_t AMDeviceValidatePairing(am_device* device);
// The session that validation started, or a fresh one.
mach_error_t AMDeviceStartSession(am_device* device);
// Opens a fresh lockdown connection when the one kept went idle (the phone drops those after about 10 s).
mach_error_t AMDeviceStartService(am_device* device, const char* serviceName, service_conn_t* handle,
                                  unsigned int* unknown);
// Ends the session and lets the lockdown connection go; services already started stay usable.
mach_error_t AMDeviceDisconnect(am_device* device);
// A value AMDeviceConnect read ("ProductVersion", "DeviceName"); empty when unknown. `domain` must be null.
QString AMDeviceCopyValue(am_device* device, const char* domain, const char* key);
// Asks the phone to pair with this computer, which shows the phone's Trust dialog; the pair record is saved
// through usbmuxd. 0 paired, or one of the answers below. Only ever called because the user asked for it.
mach_error_t AMDevicePair(am_device* device);
afc_result_t AFCConnectionOpen(service_conn_t handle, unsigned int ioTimeout, afc_connection** connection);

afc_result_t AFCDirectoryOpen(afc_connection* connection, const char* path, afc_directory** directory);
// 0 with the next name in the folder; at the end 0 with a null name. The name lives until AFCDirectoryClose.
afc_result_t AFCDirectoryRead(afc_connection* connection, afc_directory* directory, const char** name);
afc_result_t AFCDirectoryClose(afc_connection* connection, afc_directory* directory);
afc_result_t AFCDirectoryCreate(afc_connection* connection, const char* path);
afc_result_t AFCRemovePath(afc_connection* connection, const char* path);
// Replaces `to` when it exists, in one step on the phone.
afc_result_t AFCRenamePath(afc_connection* connection, const char* from, const char* to);
// Modes: 1 read; 2 read-write, created when missing; 3 write, created when missing, truncated.
afc_result_t AFCFileRefOpen(afc_connection* connection, const char* path, uint64_t mode, afc_file_ref* ref);
// Reads until `*length` bytes arrived or the file ended; `*length` returns the bytes read.
afc_result_t AFCFileRefRead(afc_connection* connection, afc_file_ref ref, void* buffer, uint32_t* length);
afc_result_t AFCFileRefWrite(afc_connection* connection, afc_file_ref ref, const void* buffer, uint32_t length);
afc_result_t AFCFileRefClose(afc_connection* connection, afc_file_ref ref);
// Exclusive and non-blocking: a busy lock answers at once with an error.
afc_result_t AFCFileRefLock(afc_connection* connection, afc_file_ref ref);
afc_result_t AFCFileRefUnlock(afc_connection* connection, afc_file_ref ref);
afc_result_t AFCFileInfoOpen(afc_connection* connection, const char* path, afc_dictionary** info);
// 0 with the next pair; at the end 0 with both texts null. The texts live until AFCKeyValueClose.
afc_result_t AFCKeyValueRead(afc_dictionary* info, const char** key, const char** value);
afc_result_t AFCKeyValueClose(afc_dictionary* info);
mach_error_t AMDPostNotification(service_conn_t notifyService, const char* name, const char* userInfo);
// Closes a started service's connection; its handle is stale from then on.
mach_error_t AMDServiceConnectionInvalidate(service_conn_t service);

class PhoneBackend;

namespace MobileDevice {

// The backend every function above goes to. Without one chosen, the first call picks libimobiledevice.
void setBackend(std::shared_ptr<PhoneBackend> backend);
std::shared_ptr<PhoneBackend> backend();
void useLibimobiledevice();
// A simulated phone whose file area is the folder `dir` (made when missing), attached from the start.
bool useSimulatedPhone(const QString& dir);

// Device events handed to subscribers so far, in this process; lets a caller wait for a delivery.
uint64_t deliveredEventCount();

} // namespace MobileDevice
