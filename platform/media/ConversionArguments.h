#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace brevallo::media {

// The FFmpeg-style vector "ffmpeg [-y|-n] [-vn] [-ss S] [-t T] -i IN [-af CHAIN] [-threads N] OUT", read with FFmpeg's
// meaning. Anything else (an unknown option, a missing value, a bad time, a second input or output) is rejected.
struct ConversionArguments {
    std::string input;
    std::string output;
    bool overwrite = false;
    int64_t startUs = 0;
    std::optional<int64_t> lengthUs;
    // An audio filter chain over the clip, empty for none.
    std::string audioFilters;
    // Threads the encoding may use; 0 for every usable core.
    int threads = 0;

    static std::optional<ConversionArguments> parse(int argc, const char* const* argv);
};

} // namespace brevallo::media
