#pragma once

#include "platform/mobiledevice/MobileDevice.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Hands device events to the subscribed callbacks on the GUI thread, in the order they were posted. Work
// queued before the queue is destroyed is dropped, so a callback never runs after its backend went away.
class DeviceEventQueue : public std::enable_shared_from_this<DeviceEventQueue>
{
public:
    // Any thread. The subscription's handle, for unsubscribe().
    am_device_notification* subscribe(am_device_notification_callback callback, void* context);
    // Any thread; once it returns, an event delivered later no longer reaches that callback.
    void unsubscribe(am_device_notification* subscription);
    // Any thread: runs `work` on the GUI thread later, unless the queue is gone by then.
    void post(std::function<void()> work);
    // Any thread: delivers one event to every subscriber on the GUI thread.
    void postEvent(am_device* device, uint32_t kind);
    // GUI thread: delivers at once.
    void deliver(am_device* device, uint32_t kind);

    static uint64_t deliveredCount();

private:
    struct Subscriber {
        uintptr_t id;
        am_device_notification_callback callback;
        void* context;
    };
    bool subscribed(uintptr_t id);

    std::mutex m_mutex;
    std::vector<Subscriber> m_subscribers; // written by subscribe (any thread), read on the GUI thread
    // Handles are unique across every queue, so one that outlived its backend never ends another's subscription.
    static std::atomic<uintptr_t> s_lastId;
    static std::atomic<uint64_t> s_delivered;
};
