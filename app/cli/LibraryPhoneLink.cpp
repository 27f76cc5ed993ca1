#include "app/cli/LibraryPhoneLink.h"

#include "app/workflow/FailureText.h"
#include "app/workflow/PhoneStateText.h"
#include "device/PhoneStatus.h"
#include "device/loadiPhone.h"
#include "platform/kit/NotificationCenter.h"
#include "ringtones/iphoneController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

LibraryPhoneLink::LibraryPhoneLink() : m_library(std::make_unique<iphoneController>())
{
    // Listening first, so a phone already plugged in is seen.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, DeviceMountNotification, nullptr, [this](const Notification&) { m_attached = true; });
    center.addObserver(this, DeviceUnMountNotification, nullptr, [this](const Notification&) { m_attached = false; });
    m_library->awakeFromNib();
}

LibraryPhoneLink::~LibraryPhoneLink()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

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
    const PhoneStatus& status = PhoneStatus::instance();
    if (status.state() == PhoneState::NoPhone || status.state() == PhoneState::Ready)
        return QString();
    return PhoneStateText::text(status.state(), status.deviceName(), std::nullopt);
}

bool LibraryPhoneLink::upload(const QString& path, ToneKind kind, QString* reason, Sent* sent,
                              const std::function<bool()>& cancelled)
{
    PhoneError error;
    iphoneController::Installed installed;
    if (m_library->upSong(path, QString(), kind, &error, &installed, cancelled)) {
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
    return m_library->ringtonesName();
}
