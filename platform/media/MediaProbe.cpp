#include "platform/media/MediaProbe.h"

#include "platform/media/MediaSource.h"

#include <sys/stat.h>

namespace brevallo::media {

MediaProbe::Result MediaProbe::probe(const std::string& path, std::chrono::milliseconds limit, int64_t& durationUs)
{
    durationUs = 0;
    struct stat info {
    };
    // A FIFO or a device would be read without end (or block the open itself); a symlink counts as its target.
    if (stat(path.c_str(), &info) != 0)
        return Unreadable;
    if (!S_ISREG(info.st_mode))
        return NotRegularFile;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto expired = [deadline] { return std::chrono::steady_clock::now() >= deadline; };
    if (const auto source = MediaSource::open(path, expired)) {
        durationUs = source->durationUs().value_or(0);
        return Done;
    }
    if (expired())
        return TooSlow;
    // The container opened but held no sound that can be decoded: a silent video, a picture.
    const auto container = MediaSource::probeDurationUs(path);
    if (!container)
        return Unreadable;
    durationUs = *container;
    return NoSound;
}

} // namespace brevallo::media
