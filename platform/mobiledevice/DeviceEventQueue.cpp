/*
 * Keeps the subscribed callbacks under one mutex and carries posted work over to MainThread, where
 * deliver() calls them. The queued lambdas hold a weak reference, so the queue has to be owned by
 * a shared_ptr for post() and postEvent() to have any effect.
 */
#include "platform/mobiledevice/DeviceEventQueue.h"

#include "platform/kit/MainThread.h"

#include <algorithm>

std::atomic<uint64_t> DeviceEventQueue::s_delivered{0};
std::atomic<uintptr_t> DeviceEventQueue::s_lastId{0};

am_device_notification* DeviceEventQueue::subscribe(am_device_notification_callback callback, void* context)
{
    std::lock_guard guard(m_mutex);
    // Incremented before use, so the first handle is 1 and a null handle names no subscription.
    const uintptr_t id = ++s_lastId;
    m_subscribers.push_back({id, callback, context});
    return reinterpret_cast<am_device_notification*>(id);
}

void DeviceEventQueue::unsubscribe(am_device_notification* subscription)
{
    const auto id = reinterpret_cast<uintptr_t>(subscription);
    std::lock_guard guard(m_mutex);
    std::erase_if(m_subscribers, [id](const Subscriber& subscriber) { return subscriber.id == id; });
}

bool DeviceEventQueue::subscribed(uintptr_t id)
{
    std::lock_guard guard(m_mutex);
    return std::any_of(m_subscribers.begin(), m_subscribers.end(),
                       [id](const Subscriber& subscriber) { return subscriber.id == id; });
}

void DeviceEventQueue::post(std::function<void()> work)
{
    std::weak_ptr<DeviceEventQueue> weak = weak_from_this();
    MainThread::perform([weak, work = std::move(work)] {
        if (auto self = weak.lock())
            work();
    });
}

void DeviceEventQueue::postEvent(am_device* device, uint32_t kind)
{
    std::weak_ptr<DeviceEventQueue> weak = weak_from_this();
    MainThread::perform([weak, device, kind] {
        if (auto self = weak.lock())
            self->deliver(device, kind);
    });
}

void DeviceEventQueue::deliver(am_device* device, uint32_t kind)
{
    std::vector<Subscriber> subscribers;
    {
        std::lock_guard guard(m_mutex);
        // Callbacks run from this copy with the mutex free, since subscribe(), unsubscribe() and
        // subscribed() lock it again and it isn't recursive. A callback added during the round
        // first hears the next event.
        subscribers = m_subscribers;
    }
    for (const Subscriber& subscriber : subscribers) {
        // A callback may end another's subscription (or its own) while this event goes round.
        if (!subscribed(subscriber.id))
            continue;
        am_device_notification_callback_info info{device, kind};
        subscriber.callback(&info, subscriber.context);
    }
    // Counts events, not calls: one event to three subscribers adds 1, and so does one to none.
    ++s_delivered;
}

uint64_t DeviceEventQueue::deliveredCount()
{
    return s_delivered.load();
}
