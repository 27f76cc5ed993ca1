#pragma once

#include "device/PhoneState.h"

#include <QObject>
#include <QString>

#include <mutex>

// The phone's state as the device layer last learnt it, announced to the thread the object lives on (the GUI
// thread). The attach and detach handling and a pairing request publish from whatever thread they run on;
// phoneStateChanged is always emitted later there (queued), once per change.
class PhoneStatus : public QObject
{
    Q_OBJECT

public:
    PhoneStatus() = default;

    // Any thread.
    void publish(PhoneState state, const QString& deviceName);
    PhoneState state() const;
    QString deviceName() const;

signals:
    void phoneStateChanged(PhoneState state, QString deviceName);

private:
    mutable std::mutex m_mutex; // guards the two below
    PhoneState m_state = PhoneState::NoPhone;
    QString m_deviceName;
};
