/*
 * Ends a device event subscription once: reset() nulls the pointer as it hands it to the
 * unsubscribe call, moves leave the source null, and destruction and move assignment go through
 * reset().
 */
#include "device/DeviceSubscription.h"

#include <utility>

DeviceSubscription::~DeviceSubscription()
{
    reset();
}

DeviceSubscription::DeviceSubscription(DeviceSubscription&& other) noexcept
    : m_subscription(std::exchange(other.m_subscription, nullptr))
{
}

DeviceSubscription& DeviceSubscription::operator=(DeviceSubscription&& other) noexcept
{
    if (this != &other) {
        reset();
        m_subscription = std::exchange(other.m_subscription, nullptr);
    }
    return *this;
}

void DeviceSubscription::reset()
{
    if (m_subscription != nullptr)
        AMDeviceNotificationUnsubscribe(std::exchange(m_subscription, nullptr));
}
