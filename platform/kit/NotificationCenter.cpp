/*
 * Keeps observers as shared entries in one list and calls their handlers with the list unlocked. A
 * post copies the matching entries under m_mutex, releases it, then holds one entry's callMutex
 * while that handler runs. Removal takes entries off the list first and then marks them dead under
 * the same callMutex, which is how a delivery already under way learns of it.
 */
#include "platform/kit/NotificationCenter.h"

#include <algorithm>

struct NotificationCenter::Entry {
    const void* owner;
    QString name;
    const void* object;
    Handler handler;
    // Guards `alive` against a delivery that copied the entry just before removal.
    std::recursive_mutex callMutex;
    bool alive = true;
};

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* owner, const QString& name, const void* object, Handler handler)
{
    auto entry = std::make_shared<Entry>();
    entry->owner = owner;
    entry->name = name;
    entry->object = object;
    entry->handler = std::move(handler);
    std::lock_guard guard(m_mutex);
    m_entries.push_back(std::move(entry));
}

void NotificationCenter::removeObserver(const void* owner)
{
    std::vector<std::shared_ptr<Entry>> removed;
    {
        std::lock_guard guard(m_mutex);
        // The stable partition keeps the remaining observers in the order they were added, which
        // is the order of delivery.
        auto split = std::stable_partition(m_entries.begin(), m_entries.end(),
                                           [owner](const auto& e) { return e->owner != owner; });
        removed.assign(split, m_entries.end());
        m_entries.erase(split, m_entries.end());
    }
    for (const auto& entry : removed) {
        // Waits here while the handler runs on another thread. On the same thread the recursive
        // mutex lets a handler remove its own observer.
        std::lock_guard guard(entry->callMutex);
        entry->alive = false;
    }
}

void NotificationCenter::removeObserver(const void* owner, const QString& name)
{
    std::vector<std::shared_ptr<Entry>> removed;
    {
        std::lock_guard guard(m_mutex);
        auto split = std::stable_partition(m_entries.begin(), m_entries.end(),
                                           [&](const auto& e) { return e->owner != owner || e->name != name; });
        removed.assign(split, m_entries.end());
        m_entries.erase(split, m_entries.end());
    }
    for (const auto& entry : removed) {
        std::lock_guard guard(entry->callMutex);
        entry->alive = false;
    }
}

void NotificationCenter::postNotification(const QString& name, const void* object, const QVariantMap& userInfo)
{
    // An observer added by a handler is not in this copy, so it first hears the next post.
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard guard(m_mutex);
        for (const auto& entry : m_entries) {
            // An observer of one object misses posts from other objects and posts with a null
            // object.
            if (entry->name == name && (entry->object == nullptr || entry->object == object))
                targets.push_back(entry);
        }
    }
    const Notification notification{name, object, userInfo};
    for (const auto& entry : targets) {
        std::lock_guard guard(entry->callMutex);
        if (entry->alive)
            entry->handler(notification);
    }
}
