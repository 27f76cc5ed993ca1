#pragma once

#include "device/DeviceSubscription.h"
#include "device/PhoneError.h"
#include "device/PhoneStatus.h"
#include "platform/mobiledevice/MobileDevice.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

// The handles of the session with the attached phone, as the attach sequence leaves them.
struct userDataIphone {
    service_conn_t afcService = 0;
    afc_connection* afcConnection = nullptr;
    service_conn_t notifyService = 0;
    am_device* device = nullptr; // the latest device event's
    afc_file_ref syncLockFile = 0;
    am_device* serviceDevice = nullptr; // the device the services were started on
};

inline constexpr const char* cli_afc_name = "com.apple.afc";

// Longest path, in bytes, that the transfer functions accept; longer ones are refused, never cut.
inline constexpr size_t kMaxDevicePathBytes = 1023;

enum class PairingAnswer { Paired, Pending, Declined, PasscodeLocked, Failed };

// The session with the attached phone: the attach sequence, the file and sync-lock functions over its handles,
// and the phone's state as last learnt. One thread uses it (the phone worker's in the program, a test's own
// thread in tests); announceDetach() and status() alone may be used from any other.
class PhoneSession : public QObject
{
    Q_OBJECT

public:
    PhoneSession();
    ~PhoneSession() override;

    // Subscribes notification() to device events (delivered on the GUI thread), until the handle goes.
    DeviceSubscription initDevice();
    // One device event: an attach runs the attach sequence and emits deviceMounted once the phone is usable;
    // a detach is announced at once. Publishes the phone's state, attach after Trust included.
    void notification(const am_device_notification_callback_info& info);
    // Any thread: the phone went. Ends a sync-lock wait, publishes "no phone" and emits deviceUnMounted.
    void announceDetach();

    // Sends the phone a pairing request, so it shows its Trust dialog; only when the user asked for it (it waits
    // for the phone). Publishes the pending, declined and locked answers; once paired, usbmuxd announces the
    // phone again and the attach runs.
    PairingAnswer requestPairing();

    // Any thread.
    PhoneStatus& status() { return m_status; }
    // The failure of the latest device function below; cause None after one that succeeded.
    PhoneError lastPhoneError() const { return m_lastError; }
    userDataIphone& record() { return m_record; }

    int n_mkdir(const char* path);
    int n_rmdir(const char* path);
    int dirExists(const char* path);
    int n_fileExists(const char* path);
    uint32_t get_file_size(const char* path);
    // Copies whole files; a local file is written under a temporary name and renamed into place, the phone's
    // file likewise (".brevallo-partial-<pid>-<8 hex>" in the same folder), so an interrupted copy never leaves
    // a short file under the final name. A phone whose rename does not replace gets the old file removed first.
    int get_file(const char* localPath, const char* devicePath);
    int put_file(const char* localPath, const char* devicePath);
    // A sync opens a notification-proxy connection of its own and posts, in order: syncWillStart, the lock file
    // opened, syncLockRequest, the lock taken, syncDidStart. When the lock can't be had it posts
    // syncFailedToStart and closes the connection. It waits up to 15 s for a lock another program holds;
    // `cancelled`, asked every tenth of a second meanwhile, ends the wait (cause Cancelled) without the lock.
    int startToSync(const std::function<bool()>& cancelled = {});
    // Unlocks and closes the lock file, posts syncDidFinish and closes the sync's connection.
    int endsync();
    // Posts `name` on the sync's notification-proxy connection, on a fresh one once when that one is dead: 0
    // once it was sent, else -1. A proxy that doesn't answer is not taken for a phone that went.
    int n_postNotification(const char* name);

signals:
    // The phone is ready for the file functions: what "DeviceMountNotification" announced. Emitted on the
    // thread that ran the attach, without holding anything, so receivers may use the phone at once.
    void deviceMounted();
    // The phone went ("DeviceUnMountNotification"); emitted on the thread that learnt it.
    void deviceUnMounted();

private:
    static void deviceEvent(am_device_notification_callback_info* info, void* context);
    void attach(am_device* device);

    userDataIphone m_record;
    PhoneError m_lastError;
    PhoneStatus m_status;
    std::atomic<uint64_t> m_detaches{0}; // detaches seen so far: a lock wait that outlives a phone ends at once
};
