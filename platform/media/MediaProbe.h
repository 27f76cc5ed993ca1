#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace brevallo::media {

// What opening a file for a clip needs to know first: that it is a readable media file with sound, and how
// long it is. Never blocks past its time limit, and refuses what is not a regular file before reading it.
class MediaProbe
{
public:
    enum Result { Done = 0, Unreadable = -2, NoSound = -8, NotRegularFile = -10, TooSlow = -11 };

    // `durationUs` is set when the container tells it, also for NoSound; `aacInMp4`, when given, whether the
    // sound is AAC in an MP4 container.
    static Result probe(const std::string& path, std::chrono::milliseconds limit, int64_t& durationUs,
                        bool* aacInMp4 = nullptr);
};

} // namespace brevallo::media
