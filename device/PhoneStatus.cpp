/*
 * Keeps the last published state and device name as one pair under a mutex, and queues a signal to
 * the object's thread when a publish changes either of them.
 */
#include "device/PhoneStatus.h"

#include <QMetaObject>

void PhoneStatus::publish(PhoneState state, const QString& deviceName)
{
    {
        std::lock_guard guard(m_mutex);
        if (state == m_state && deviceName == m_deviceName)
            return;
        m_state = state;
        m_deviceName = deviceName;
    }
    // The lambda carries its own copies, so each change is announced with its own values even if a
    // later publish has already replaced the members.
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
