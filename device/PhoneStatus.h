#pragma once

#include "device/PhoneState.h"

#include <QObject>
#include <QString>

#include <mutex>

// The phone's state as the device layer last learnt it, announced to the GUI thread. The attach and detach
// handling and a pairing request publish from whatever thread they run on; phoneStateChanged is always
// emitted later on the GUI thread (queued), once per change.
class PhoneStatus : public QObject
{
    Q_OBJECT

public:
    // Made on first use and moved to the application's thread.
    static PhoneStatus& instance();

    // Any thread.
    void publish(PhoneState state, const QString& deviceName);
    PhoneState state() const;
    QString deviceName() const;

signals:
    void phoneStateChanged(PhoneState state, QString deviceName);

private:
    PhoneStatus() = default;

    mutable std::mutex m_mutex; // guards the two below
    PhoneState m_state = PhoneState::NoPhone;
    QString m_deviceName;
};
