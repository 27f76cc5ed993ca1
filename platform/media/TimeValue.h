#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace brevallo::media {

// A non-negative time in FFmpeg's duration syntax: "S[.frac][s|ms|us]" or "[HH:]MM:SS[.frac]".
class TimeValue
{
public:
    // Microseconds, or nullopt for anything negative, malformed or out of range.
    static std::optional<int64_t> parseUs(std::string_view text);
};

} // namespace brevallo::media
