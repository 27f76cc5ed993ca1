#include "app/workflow/PhoneWorker.h"

#include "app/workflow/LockedPhoneWatch.h"
#include "platform/kit/Sleep.h"
#include "ringtones/iphoneController.h"

#include <QMetaObject>

namespace {

constexpr double kPairInterval = 1.0;
constexpr double kCancelCheck = 0.1; // how soon a cancelled wait between pair requests ends

} // namespace

PhoneWorker::PhoneWorker(QObject* parent)
    : QObject(parent), m_library(std::make_unique<iphoneController>(m_session)), m_context(std::make_unique<QObject>())
{
    qRegisterMetaType<PhoneError>("PhoneError");
    qRegisterMetaType<ToneBackup::Report>("ToneBackup::Report");
    qRegisterMetaType<PairingAnswer>("PairingAnswer");
    connect(&m_session, &PhoneSession::deviceMounted, this, &PhoneWorker::deviceMounted, Qt::DirectConnection);
    connect(&m_session, &PhoneSession::deviceUnMounted, this, &PhoneWorker::deviceUnMounted, Qt::DirectConnection);
    m_thread.setObjectName(QStringLiteral("brevallo-phone"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

PhoneWorker::~PhoneWorker()
{
    m_subscription.reset();
    m_pairingCancelled = true;
    // Requests already queued still run; then the thread ends and is joined before the context goes.
    QMetaObject::invokeMethod(
        m_context.get(), [this] { m_thread.quit(); }, Qt::QueuedConnection);
    m_thread.wait();
    m_lockedWatch.reset();
}

void PhoneWorker::watchDevices()
{
    am_device_notification* subscription = nullptr;
    if (AMDeviceNotificationSubscribe(&PhoneWorker::deviceEvent, 0, 0, this, &subscription) == 0)
        m_subscription = DeviceSubscription(subscription);
    m_lockedWatch = std::make_unique<LockedPhoneWatch>(status(), [this](std::function<void()> done) {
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
    am_device* device = m_session.record().device;
    if (device == nullptr || status().state() != PhoneState::Locked || AMDeviceIsPaired(device) == 0)
        return;
    m_session.notification({device, ADNCI_MSG_CONNECTED});
}

// The GUI thread: the subscription ends in the destructor before anything else goes.
void PhoneWorker::deviceEvent(am_device_notification_callback_info* info, void* context)
{
    if (info == nullptr || context == nullptr)
        return;
    auto* worker = static_cast<PhoneWorker*>(context);
    const am_device_notification_callback_info event = *info;
    if (event.msg == ADNCI_MSG_DISCONNECTED) {
        // A detach is announced at once, even while phone work holds the phone's thread; the session's handles
        // stay as they are (stale, so every call on them fails) until the next attach replaces them.
        worker->m_pairingCancelled = true;
        worker->m_session.announceDetach();
        return;
    }
    worker->post([worker, event] { worker->m_session.notification(event); });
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

void PhoneWorker::runBlocking(const std::function<void()>& work)
{
    begin();
    QMetaObject::invokeMethod(m_context.get(), work, Qt::BlockingQueuedConnection);
    end();
}

void PhoneWorker::requestList()
{
    post([this] {
        PhoneError error;
        const std::optional<QVariantMap> ringtones = m_library->ringtonesName(&error);
        emit listed(ringtones.has_value(), ringtones.value_or(QVariantMap()), error);
    });
}

void PhoneWorker::requestRename(const QString& name, const QString& guid)
{
    post([this, name, guid] {
        PhoneError error;
        const bool ok = m_library->renameRingtone(name, guid, &error);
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
    const std::optional<QList<RingtoneEntry>> rows = m_library->ringtoneEntries(error);
    if (!rows)
        return false;
    for (const RingtoneEntry& row : *rows) {
        if (row.fileName == fileName)
            return m_library->removeRingtone(guid, row.key, error);
    }
    error->cause = PhoneError::Cause::NotFound;
    error->text = QStringLiteral("the phone no longer lists %1").arg(fileName);
    return false;
}

void PhoneWorker::requestSetKind(const QString& guid, ToneKind kind)
{
    post([this, guid, kind] {
        PhoneError error;
        const bool ok = m_library->setToneKind(guid, kind, &error);
        emit kindSet(ok, error);
    });
}

void PhoneWorker::requestSave(const QString& guid, const QString& fileName, const QString& folder)
{
    post([this, guid, fileName, folder] {
        PhoneError error;
        QString path;
        const bool ok = m_library->saveRingtoneFile(guid, fileName, folder, &path, &error);
        emit saved(ok, path, error);
    });
}

void PhoneWorker::requestSaveAll(const QString& folder)
{
    post([this, folder] { emit savedAll(ToneBackup::saveAll(*m_library, folder)); });
}

void PhoneWorker::requestAdd(const QStringList& files)
{
    post([this, files] { emit added(ToneBackup::add(*m_library, files)); });
}

// Not counted as busy: the phone isn't usable while it waits for Trust, and the wait may last a minute.
void PhoneWorker::requestPairing()
{
    m_pairingCancelled = false;
    QMetaObject::invokeMethod(
        m_context.get(), [this] { emit pairingAnswered(pairUntilAnswered()); }, Qt::QueuedConnection);
}

PairingAnswer PhoneWorker::pairUntilAnswered()
{
    PairingAnswer answer = m_session.requestPairing();
    for (int retry = 0; answer == PairingAnswer::Pending && retry < PairRetries; ++retry) {
        if (!waitUnlessPairingCancelled(kPairInterval))
            break;
        answer = m_session.requestPairing();
    }
    return answer;
}

bool PhoneWorker::waitUnlessPairingCancelled(double seconds)
{
    const int slices = static_cast<int>(seconds / kCancelCheck + 0.5);
    for (int slice = 0; slice < slices; ++slice) {
        if (m_pairingCancelled)
            return false;
        Sleep::seconds(kCancelCheck);
    }
    return !m_pairingCancelled;
}

bool PhoneWorker::upload(const QString& path, ToneKind kind, PhoneError* error, QString* usedName, bool* reloadHeard,
                         const std::function<bool()>& cancelled)
{
    bool ok = false;
    PhoneError why;
    iphoneController::Installed installed;
    runBlocking([&] { ok = m_library->upSong(path, QString(), kind, &why, &installed, cancelled); });
    if (error != nullptr)
        *error = why;
    if (usedName != nullptr)
        *usedName = installed.name;
    if (reloadHeard != nullptr)
        *reloadHeard = ok && installed.reloadPosted;
    return ok;
}

std::optional<QVariantMap> PhoneWorker::list(PhoneError* error)
{
    std::optional<QVariantMap> ringtones;
    runBlocking([&] { ringtones = m_library->ringtonesName(error); });
    return ringtones;
}

void PhoneWorker::withLibrary(const std::function<void(iphoneController&)>& work)
{
    runBlocking([&] { work(*m_library); });
}
