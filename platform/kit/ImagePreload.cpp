/*
 * Passes decoded images from a decoding thread to the thread that asks for them, through a queue
 * of names and a map of entries under one mutex. expect() fills both, decodeExpected() empties the
 * queue and stores the results, and take() removes an entry, waiting if its decoding has begun.
 */
#include "platform/kit/ImagePreload.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace {

struct Entry {
    bool sharp = false; // chosen on the GUI thread, where the screens are known
    bool decoding = false;
    std::optional<Image> image;
};

struct Preloaded {
    std::mutex mutex;
    std::condition_variable decoded;
    QStringList order;
    std::map<QString, Entry> entries;
};

Preloaded& preloaded()
{
    static Preloaded state;
    return state;
}

} // namespace

void ImagePreload::expect(const QStringList& names)
{
    Preloaded& state = preloaded();
    const std::lock_guard lock(state.mutex);
    for (const QString& name : names) {
        if (state.entries.count(name) != 0)
            continue;
        state.entries[name].sharp = Image::screenWantsSharpImages();
        state.order << name;
    }
}

void ImagePreload::decodeExpected()
{
    Preloaded& state = preloaded();
    std::unique_lock lock(state.mutex);
    while (!state.order.isEmpty()) {
        const QString name = state.order.takeFirst();
        const bool sharp = state.entries[name].sharp;
        // From here take() waits instead of erasing the entry, so it still exists when the lock is
        // held again.
        state.entries[name].decoding = true;
        lock.unlock();
        Image image = Image::decodeNamed(name, sharp);
        lock.lock();
        state.entries[name].image = std::move(image);
        state.decoded.notify_all();
    }
}

std::optional<Image> ImagePreload::take(const QString& name)
{
    Preloaded& state = preloaded();
    std::unique_lock lock(state.mutex);
    auto found = state.entries.find(name);
    if (found == state.entries.end())
        return std::nullopt;
    // Not begun yet: decoding it here is quicker than waiting for the images queued before it.
    if (!found->second.decoding) {
        // Dropped from the queue too, or decodeExpected() would decode it again and leave a stray
        // entry.
        state.order.removeOne(name);
        state.entries.erase(found);
        return std::nullopt;
    }
    // A failed decode also stores an image, an invalid one, so this wait ends either way.
    state.decoded.wait(lock, [&] { return found->second.image.has_value(); });
    std::optional<Image> image = std::move(found->second.image);
    state.entries.erase(found);
    return image;
}
