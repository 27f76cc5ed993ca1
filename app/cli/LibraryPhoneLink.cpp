/*
 * Device announcements from the phone worker are queued to the main thread and flip one flag
 * there, so the flag needs no lock. It changes only when events are processed, which
 * waitForPhone() does itself while it waits. The status text and the ringtone list are asked of
 * the same worker.
 */
#include "app/cli/LibraryPhoneLink.h"

#include "app/workflow/PhoneLibraryUploader.h"
#include "app/workflow/PhoneStateText.h"
#include "app/workflow/PhoneWorker.h"
#include "device/PhoneStatus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

LibraryPhoneLink::LibraryPhoneLink()
    : m_worker(std::make_unique<PhoneWorker>()), m_uploader(std::make_unique<PhoneLibraryUploader>(*m_worker))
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
    // A timeout of 0 has expired at once, so the flag is returned as it stands.
    while (!m_attached && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() returns early when the queue is empty; the sleep keeps the loop from
        // spinning.
        QThread::msleep(10);
    }
    return m_attached;
}

QString LibraryPhoneLink::notReadyReason() const
{
    const PhoneStatus& status = m_worker->status();
    // A ready phone has no obstacle to name, so it reads the same as no phone.
    if (status.state() == PhoneState::NoPhone || status.state() == PhoneState::Ready)
        return QString();
    return PhoneStateText::text(status.state(), status.deviceName(), std::nullopt);
}

RingtoneUploader& LibraryPhoneLink::uploader()
{
    return *m_uploader;
}

std::optional<QVariantMap> LibraryPhoneLink::ringtones()
{
    return m_worker->list(nullptr);
}
