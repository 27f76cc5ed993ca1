#pragma once

#include "app/workflow/ToneBackup.h"
#include "device/DeviceSubscription.h"
#include "device/PhoneError.h"
#include "device/PhoneSession.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class LockedPhoneWatch;
enum class ToneKind;
class iphoneController;

// The session with the phone and its ringtone library, and the thread "brevallo-phone" that alone uses them: all
// work on the phone (the attach sequence, pairing, list, upload, rename, remove, save to the computer and add
// from it) runs there, one request at a time, so the window never waits on the phone: not on its transfers, not
// on the sync lock another program holds. Requests may come from any thread; the results come back as signals, queued
// to receivers on other threads. The thread is owned and joined by this object. Made and ended on the GUI thread.
class PhoneWorker : public QObject
{
    Q_OBJECT
public:
    explicit PhoneWorker(QObject* parent = nullptr);
    ~PhoneWorker() override;

    // Pair requests after the first while the phone's Trust dialog waits, one a second.
    static constexpr int PairRetries = 60;

    void requestList();
    void requestRename(const QString& name, const QString& guid);
    // Removes the one entry listed under `fileName` that carries `guid`, and its file; another entry with the same
    // GUID stays.
    void requestRemove(const QString& guid, const QString& fileName);
    void requestSetKind(const QString& guid, ToneKind kind);
    // The row whose file is `fileName`, when it still carries `guid`.
    void requestSave(const QString& guid, const QString& fileName, const QString& folder);
    // Every tone into `folder`, with the manifest that lets them come back as they were.
    void requestSaveAll(const QString& folder);
    // Tone files from the computer, each checked before it goes.
    void requestAdd(const QStringList& files);
    // Asks the phone to pair, again every second while its Trust dialog waits, for up to a minute; the phone
    // going or the worker going ends the asking. Answered by pairingAnswered. Only on the user's request.
    void requestPairing();

    // These run on the phone's thread and wait for it: for another thread than the GUI's (a conversion job's,
    // the command line's main thread). `cancelled` is asked there before each call to the phone, so a stop ends
    // the wait within a second. `reloadHeard`: the phone was told to reload its list (else it lists the tone
    // after a restart).
    bool upload(const QString& path, ToneKind kind, PhoneError* error, QString* usedName, bool* reloadHeard = nullptr,
                const std::function<bool()>& cancelled = {});
    std::optional<QVariantMap> list(PhoneError* error);
    // Any use of the library the requests don't cover, on the phone's thread, waited for.
    void withLibrary(const std::function<void(iphoneController&)>& work);

    // Subscribes to device events: attaches (and other events) go to the phone's thread, in order, and the
    // attach sequence runs there; a detach is announced at once on the GUI thread. While the phone is locked
    // its attach runs again every few seconds. Once, on the GUI thread.
    void watchDevices();

    // Any thread: the phone's state as the session last learnt it.
    PhoneStatus& status() { return m_session.status(); }
    // True from a request until the phone's thread has nothing left to do.
    bool isBusy() const { return m_pending.load() > 0; }

signals:
    // The phone is ready for ringtones ("DeviceMountNotification"); emitted on the phone's thread.
    void deviceMounted();
    // The phone went ("DeviceUnMountNotification"); emitted on the GUI thread.
    void deviceUnMounted();
    void busyChanged(bool busy);
    // `ok` false: the index couldn't be had and `error` says why.
    void listed(bool ok, const QVariantMap& ringtones, const PhoneError& error);
    void renamed(bool ok, const PhoneError& error);
    void removed(bool ok, const PhoneError& error);
    void kindSet(bool ok, const PhoneError& error);
    void saved(bool ok, const QString& path, const PhoneError& error);
    void savedAll(const ToneBackup::Report& report);
    void added(const ToneBackup::Report& report);
    // The phone's last answer to a pairing request, once it is other than "pending" or the asking ended.
    void pairingAnswered(PairingAnswer answer);

private:
    static void deviceEvent(am_device_notification_callback_info* info, void* context);
    void post(std::function<void()> work);
    void runBlocking(const std::function<void()>& work);
    bool removeRow(const QString& guid, const QString& fileName, PhoneError* error);
    void recheckLocked();
    PairingAnswer pairUntilAnswered();
    bool waitUnlessPairingCancelled(double seconds);
    void begin();
    void end();

    PhoneSession m_session;                      // the phone thread's alone, but for announceDetach() and status()
    std::unique_ptr<iphoneController> m_library; // over m_session
    QThread m_thread;
    std::unique_ptr<QObject> m_context; // lives on m_thread; the queue the requests run from
    std::atomic<int> m_pending{0};
    std::atomic<bool> m_pairingCancelled{false};     // set by a detach and by the worker going
    std::unique_ptr<LockedPhoneWatch> m_lockedWatch; // goes after the thread, whose tasks may still tell it
    DeviceSubscription m_subscription;               // ended first, so no event comes in while the rest goes
};
