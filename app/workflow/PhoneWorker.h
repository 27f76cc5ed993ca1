#pragma once

#include "app/workflow/ToneBackup.h"
#include "device/PhoneError.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

class LockedPhoneWatch;
enum class ToneKind;
class iphoneController;
struct am_device_notification_callback_info;
struct userDataIphone;

// All work on the phone's ringtones (list, upload, rename, remove, save to the computer and add from it) runs here, one
// request at a time, on the worker's own thread "brevallo-phone", so the window never waits on the phone: not on its
// transfers, not on the sync lock another program holds. Requests may come from any thread; the results come
// back as signals, queued to receivers on other threads. The thread is owned and joined by this object.
class PhoneWorker : public QObject
{
    Q_OBJECT
public:
    explicit PhoneWorker(iphoneController& library, QObject* parent = nullptr);
    ~PhoneWorker() override;

    void requestList();
    void requestRename(const QString& name, const QString& guid);
    // Removes the one entry listed under `fileName` that carries `guid`, and its file; another entry with the same
    // GUID stays.
    void requestRemove(const QString& guid, const QString& fileName);
    void requestSetKind(const QString& guid, ToneKind kind);
    void requestSave(const QString& guid, const QString& folder);
    // Every tone into `folder`, with the manifest that lets them come back as they were.
    void requestSaveAll(const QString& folder);
    // Tone files from the computer, each checked before it goes.
    void requestAdd(const QStringList& files);
    // Runs the upload on the phone's thread and waits for it: for the conversion job's thread, never the GUI's.
    // `cancelled` is asked there before each call to the phone, so a stop ends the wait within a second.
    // `reloadHeard`: the phone was told to reload its list (else it lists the tone after a restart).
    bool upload(const QString& path, ToneKind kind, PhoneError* error, QString* usedName, bool* reloadHeard = nullptr,
                const std::function<bool()>& cancelled = {});

    // Attaches (and other device events) go to the phone's thread, in order, and the attach sequence runs there
    // with `session`, so only that thread touches the session; its notifications are posted there too, so their
    // observers must not touch widgets directly. A detach is announced at once on the GUI thread. While the
    // phone is locked its attach runs again every few seconds. Once, on the GUI thread.
    void watchDevices(userDataIphone* session);

    // True from a request until the phone's thread has nothing left to do.
    bool isBusy() const { return m_pending.load() > 0; }

signals:
    void busyChanged(bool busy);
    // `ok` false: the index couldn't be had and `error` says why.
    void listed(bool ok, const QVariantMap& ringtones, const PhoneError& error);
    void renamed(bool ok, const PhoneError& error);
    void removed(bool ok, const PhoneError& error);
    void kindSet(bool ok, const PhoneError& error);
    void saved(bool ok, const QString& path, const PhoneError& error);
    void savedAll(const ToneBackup::Report& report);
    void added(const ToneBackup::Report& report);

private:
    static void deviceEvent(am_device_notification_callback_info* info, void* context);
    void post(std::function<void()> work);
    bool removeRow(const QString& guid, const QString& fileName, PhoneError* error);
    void recheckLocked();
    void begin();
    void end();

    iphoneController& m_library;
    QThread m_thread;
    std::unique_ptr<QObject> m_context; // lives on m_thread; the queue the requests run from
    std::atomic<int> m_pending{0};
    userDataIphone* m_session = nullptr;
    std::unique_ptr<LockedPhoneWatch> m_lockedWatch; // goes after the thread, whose tasks may still tell it
};
