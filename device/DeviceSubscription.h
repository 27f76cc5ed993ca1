#pragma once

#include "platform/mobiledevice/MobileDevice.h"

// One subscription to device events; the events stop reaching its callback when the handle goes. Made, moved
// and ended on the GUI thread, where the events are delivered.
class DeviceSubscription
{
public:
    DeviceSubscription() = default;
    explicit DeviceSubscription(am_device_notification* subscription) : m_subscription(subscription) {}
    ~DeviceSubscription();
    DeviceSubscription(DeviceSubscription&& other) noexcept;
    DeviceSubscription& operator=(DeviceSubscription&& other) noexcept;
    DeviceSubscription(const DeviceSubscription&) = delete;
    DeviceSubscription& operator=(const DeviceSubscription&) = delete;

    bool isActive() const { return m_subscription != nullptr; }
    void reset();

private:
    am_device_notification* m_subscription = nullptr;
};
