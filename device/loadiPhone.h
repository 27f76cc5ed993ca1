#pragma once

#include "device/PhoneError.h"
#include "platform/mobiledevice/MobileDevice.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>

// The session with the attached phone. Its handles are rewritten by the attach callback on the GUI thread and
// read by the file functions on the GUI thread and the upload thread: hold sessionMutex() around both.
struct userDataIphone {
    service_conn_t afcService = 0;
    afc_connection* afcConnection = nullptr;
    service_conn_t notifyService = 0;
    am_device* device = nullptr; // GUI thread only: written by every device event, read by the attach sequence
    afc_file_ref syncLockFile = 0;
    // The device the services were started on; written by the attach sequence, read by a sync, both under
    // sessionMutex().
    am_device* serviceDevice = nullptr;
};

// Set once on the GUI thread at start-up, before any other thread exists; read from any thread after.
extern userDataIphone* user_Data;

inline constexpr const char* cli_afc_name = "com.apple.afc";
inline const QString DeviceMountNotification = QStringLiteral("DeviceMountNotification");
inline const QString DeviceUnMountNotification = QStringLiteral("DeviceUnMountNotification");

// Longest path, in bytes, that the transfer functions accept; longer ones are refused, never cut.
inline constexpr size_t kMaxDevicePathBytes = 1023;

// Serialises every use of the session: the attach callback and each operation of the ringtone library.
std::mutex& sessionMutex();

int initDevice(userDataIphone* data);
// Also publishes the phone's state (PhoneStatus): attach, detach and an attach after the user tapped Trust.
void notification(am_device_notification_callback_info* info, void* context);

// The failure of the calling thread's latest device function below; cause None after one that succeeded.
PhoneError lastPhoneError();

// Sends the phone a pairing request, so it shows its Trust dialog; only when the user asked for it, never on
// the GUI thread (it waits for the phone). Publishes the pending, declined and locked answers; once paired,
// usbmuxd announces the phone again and the attach runs.
enum class PairingAnswer { Paired, Pending, Declined, PasscodeLocked, Failed };
PairingAnswer requestPairing(am_device* device);

int n_mkdir(const char* path, userDataIphone* data);
int n_rmdir(const char* path, userDataIphone* data);
int dirExists(userDataIphone* data, const char* path);
int n_fileExists(const char* path, userDataIphone* data);
uint32_t get_file_size(afc_connection* connection, const char* path);
// Copies whole files; a local file is written under a temporary name and renamed into place, the phone's file
// likewise (".brevallo-partial-<pid>-<8 hex>" in the same folder), so an interrupted copy never leaves a short
// file under the final name. A phone whose rename does not replace gets the old file removed first.
int get_file(userDataIphone* data, const char* localPath, const char* devicePath);
int put_file(userDataIphone* data, const char* localPath, const char* devicePath);
// A sync opens a notification-proxy connection of its own and posts, in order: syncWillStart, the lock file
// opened, syncLockRequest, the lock taken, syncDidStart. When the lock can't be had it posts syncFailedToStart
// and closes the connection. It waits up to 15 s for a lock another program holds; `cancelled`, asked every
// tenth of a second meanwhile, ends the wait (cause Cancelled) without the lock.
int startToSync(userDataIphone* data, const std::function<bool()>& cancelled = {});
// Unlocks and closes the lock file, posts syncDidFinish and closes the sync's connection.
int endsync(userDataIphone* data);
// Posts `name` on the sync's notification-proxy connection, on a fresh one once when that one is dead: 0 once it
// was sent, else -1. A proxy that doesn't answer is not taken for a phone that went.
int n_postNotification(userDataIphone* data, const char* name);
