#include "app/cli/LibraryPhoneLink.h"

#include "app/workflow/FailureText.h"
#include "app/workflow/PhoneStateText.h"
#include "app/workflow/PhoneWorker.h"
#include "device/PhoneStatus.h"
#include "ringtones/iphoneController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

LibraryPhoneLink::LibraryPhoneLink() : m_worker(std::make_unique<PhoneWorker>())
{
    // Listening first, so a phone already plugged in is seen; the announcements come through this thread's
    // event queue.
    QObject::connect(
        m_worker.get(), &PhoneWorker::deviceMounted, m_worker.get(), [this] { m_attached = true; },
        Qt::QueuedConnection);
    QObject::connect(
        m_worker.get(), &PhoneWorker::deviceUnMounted, m_worker.get(), [this] { m_attached = false; },
        Qt::QueuedConnection);
    m_worker->watchDevices();
}

LibraryPhoneLink::~LibraryPhoneLink() = default;

bool LibraryPhoneLink::waitForPhone(int timeoutMs)
{
    // Attach events reach this thread through its event queue.
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_attached && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return m_attached;
}

QString LibraryPhoneLink::notReadyReason() const
{
    const PhoneStatus& status = m_worker->status();
    if (status.state() == PhoneState::NoPhone || status.state() == PhoneState::Ready)
        return QString();
    return PhoneStateText::text(status.state(), status.deviceName(), std::nullopt);
}

bool LibraryPhoneLink::upload(const QString& path, ToneKind kind, QString* reason, Sent* sent,
                              const std::function<bool()>& cancelled)
{
    PhoneError error;
    iphoneController::Installed installed;
    bool uploaded = false;
    m_worker->withLibrary([&](iphoneController& library) {
        uploaded = library.upSong(path, QString(), kind, &error, &installed, cancelled);
    });
    if (uploaded) {
        if (sent != nullptr)
            *sent = {installed.name, installed.reloadPosted};
        return true;
    }
    if (!error)
        error.cause = PhoneError::Cause::TransferFailed;
    if (reason != nullptr)
        *reason = FailureText::phoneProblem(error);
    return false;
}

std::optional<QVariantMap> LibraryPhoneLink::ringtones()
{
    return m_worker->list(nullptr);
}
