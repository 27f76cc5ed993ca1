/*
 * Carries work and device events from other threads to the main thread, in closures that hold the
 * queue weakly and do nothing once it has gone.
 */
#include "platform/mobiledevice/DeviceEventQueue.h"

#include "platform/kit/MainThread.h"

std::atomic<uint64_t> DeviceEventQueue::s_delivered{0};

void DeviceEventQueue::subscribe(am_device_notification_callback callback, void* context)
{
    std::lock_guard guard(m_mutex);
    m_subscribers.push_back({callback, context});
}

void DeviceEventQueue::post(std::function<void()> work)
{
    // Needs the queue to be owned by a shared_ptr; without one the weak pointer is empty and the
    // work is dropped.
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
        // Calling from a copy lets a callback subscribe without deadlock; the new subscriber gets
        // the next event.
        subscribers = m_subscribers;
    }
    for (const Subscriber& subscriber : subscribers) {
        am_device_notification_callback_info info{device, kind};
        subscriber.callback(&info, subscriber.context);
    }
    // Counts events, not callbacks.
    ++s_delivered;
}

uint64_t DeviceEventQueue::deliveredCount()
{
    return s_delivered.load();
}
