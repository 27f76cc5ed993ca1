#include "platform/media/MediaProbe.h"

#include "platform/media/MediaSource.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <sys/stat.h>

namespace brevallo::media {

namespace {

// The MP4 family's demuxer is named "mov,mp4,m4a,3gp,3g2,mj2".
bool isAacInMp4(const MediaSource& source)
{
    const AVInputFormat* container = source.format().iformat;
    const bool mp4 = container && container->name && std::strstr(container->name, "mp4") != nullptr;
    return mp4 && source.stream().codecpar->codec_id == AV_CODEC_ID_AAC;
}

} // namespace

MediaProbe::Result MediaProbe::probe(const std::string& path, std::chrono::milliseconds limit, int64_t& durationUs,
                                     bool* aacInMp4)
{
    durationUs = 0;
    if (aacInMp4)
        *aacInMp4 = false;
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
        if (aacInMp4)
            *aacInMp4 = isAacInMp4(*source);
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
