/*
 * Keeps the last published phone state and name under a mutex and announces changes on the
 * object's own thread. The new values are stored before the signal is queued, so state() can be
 * ahead of the signal.
 */
#include "device/PhoneStatus.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

PhoneStatus& PhoneStatus::instance()
{
    static PhoneStatus status;
    static const bool moved = [] {
        // Pushed from the thread that made it, so its queued emissions run on the GUI thread.
        QCoreApplication* app = QCoreApplication::instance();
        // Checked once only: without an application object at first use, the status stays on its
        // first thread.
        if (app != nullptr && status.thread() != app->thread())
            status.moveToThread(app->thread());
        return true;
    }();
    (void)moved;
    return status;
}

void PhoneStatus::publish(PhoneState state, const QString& deviceName)
{
    {
        std::lock_guard guard(m_mutex);
        if (state == m_state && deviceName == m_deviceName)
            return;
        m_state = state;
        m_deviceName = deviceName;
    }
    QMetaObject::invokeMethod(
        this, [this, state, deviceName] { emit phoneStateChanged(state, deviceName); }, Qt::QueuedConnection);
}

PhoneState PhoneStatus::state() const
{
    std::lock_guard guard(m_mutex);
    return m_state;
}

QString PhoneStatus::deviceName() const
{
    std::lock_guard guard(m_mutex);
    return m_deviceName;
}
