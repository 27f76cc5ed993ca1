#include "app/workflow/PhoneWorker.h"

#include "app/workflow/LockedPhoneWatch.h"
#include "device/PhoneStatus.h"
#include "device/loadiPhone.h"
#include "ringtones/iphoneController.h"

#include <QMetaObject>

namespace {

// The worker device events go to; GUI thread only (events arrive there, and the worker is made and ended there),
// so an event after the worker has gone finds none.
PhoneWorker* g_watching = nullptr;

} // namespace

PhoneWorker::PhoneWorker(iphoneController& library, QObject* parent)
    : QObject(parent), m_library(library), m_context(std::make_unique<QObject>())
{
    qRegisterMetaType<PhoneError>("PhoneError");
    qRegisterMetaType<ToneBackup::Report>("ToneBackup::Report");
    m_thread.setObjectName(QStringLiteral("brevallo-phone"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

PhoneWorker::~PhoneWorker()
{
    if (g_watching == this)
        g_watching = nullptr;
    // Requests already queued still run; then the thread ends and is joined before the context goes.
    QMetaObject::invokeMethod(
        m_context.get(), [this] { m_thread.quit(); }, Qt::QueuedConnection);
    m_thread.wait();
    m_lockedWatch.reset();
}

void PhoneWorker::watchDevices(userDataIphone* session)
{
    m_session = session;
    g_watching = this;
    am_device_notification* subscription = nullptr;
    AMDeviceNotificationSubscribe(&PhoneWorker::deviceEvent, 0, 0, nullptr, &subscription);
    m_lockedWatch = std::make_unique<LockedPhoneWatch>([this](std::function<void()> done) {
        post([this, done = std::move(done)] {
            recheckLocked();
            done();
        });
    });
}

// A phone that refused us only for its passcode gets its attach again; one locked while being asked to pair
// waits for the Trust press instead.
void PhoneWorker::recheckLocked()
{
    if (m_session == nullptr || m_session->device == nullptr || PhoneStatus::instance().state() != PhoneState::Locked)
        return;
    if (AMDeviceIsPaired(m_session->device) == 0)
        return;
    am_device_notification_callback_info event;
    event.dev = m_session->device;
    event.msg = ADNCI_MSG_CONNECTED;
    notification(&event, m_session);
}

void PhoneWorker::deviceEvent(am_device_notification_callback_info* info, void*)
{
    if (info == nullptr || g_watching == nullptr)
        return;
    PhoneWorker* worker = g_watching;
    am_device_notification_callback_info event = *info;
    if (event.msg == ADNCI_MSG_DISCONNECTED) {
        // A detach is announced at once, even while phone work holds the session (its path takes no lock). It
        // would only set the record's device to the handle the record already has, so a scratch record takes
        // that write and the session stays the phone thread's alone.
        userDataIphone scratch;
        notification(&event, &scratch);
        return;
    }
    worker->post([worker, event]() mutable { notification(&event, worker->m_session); });
}

void PhoneWorker::begin()
{
    if (m_pending.fetch_add(1) == 0)
        emit busyChanged(true);
}

void PhoneWorker::end()
{
    if (m_pending.fetch_sub(1) == 1)
        emit busyChanged(false);
}

void PhoneWorker::post(std::function<void()> work)
{
    begin();
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, work = std::move(work)] {
            work();
            end();
        },
        Qt::QueuedConnection);
}

void PhoneWorker::requestList()
{
    post([this] {
        PhoneError error;
        const std::optional<QVariantMap> ringtones = m_library.ringtonesName(&error);
        emit listed(ringtones.has_value(), ringtones.value_or(QVariantMap()), error);
    });
}

void PhoneWorker::requestRename(const QString& name, const QString& guid)
{
    post([this, name, guid] {
        PhoneError error;
        const bool ok = m_library.renameRingtone(name, guid, &error);
        emit renamed(ok, error);
    });
}

void PhoneWorker::requestRemove(const QString& guid, const QString& fileName)
{
    post([this, guid, fileName] {
        PhoneError error;
        const bool ok = removeRow(guid, fileName, &error);
        emit removed(ok, error);
    });
}

// The listing shows the first of entries whose keys read alike, so that is the one the row stands for.
bool PhoneWorker::removeRow(const QString& guid, const QString& fileName, PhoneError* error)
{
    const std::optional<QList<RingtoneEntry>> rows = m_library.ringtoneEntries(error);
    if (!rows)
        return false;
    for (const RingtoneEntry& row : *rows) {
        if (row.fileName == fileName)
            return m_library.removeRingtone(guid, row.key, error);
    }
    error->cause = PhoneError::Cause::NotFound;
    error->text = QStringLiteral("the phone no longer lists %1").arg(fileName);
    return false;
}

void PhoneWorker::requestSetKind(const QString& guid, ToneKind kind)
{
    post([this, guid, kind] {
        PhoneError error;
        const bool ok = m_library.setToneKind(guid, kind, &error);
        emit kindSet(ok, error);
    });
}

void PhoneWorker::requestSave(const QString& guid, const QString& folder)
{
    post([this, guid, folder] {
        PhoneError error;
        QString path;
        const bool ok = m_library.saveRingtone(guid, folder, &path, &error);
        emit saved(ok, path, error);
    });
}

void PhoneWorker::requestSaveAll(const QString& folder)
{
    post([this, folder] { emit savedAll(ToneBackup::saveAll(m_library, folder)); });
}

void PhoneWorker::requestAdd(const QStringList& files)
{
    post([this, files] { emit added(ToneBackup::add(m_library, files)); });
}

bool PhoneWorker::upload(const QString& path, ToneKind kind, PhoneError* error, QString* usedName, bool* reloadHeard,
                         const std::function<bool()>& cancelled)
{
    bool ok = false;
    PhoneError why;
    iphoneController::Installed installed;
    begin();
    QMetaObject::invokeMethod(
        m_context.get(), [&] { ok = m_library.upSong(path, QString(), kind, &why, &installed, cancelled); },
        Qt::BlockingQueuedConnection);
    end();
    if (error != nullptr)
        *error = why;
    if (usedName != nullptr)
        *usedName = installed.name;
    if (reloadHeard != nullptr)
        *reloadHeard = ok && installed.reloadPosted;
    return ok;
}
