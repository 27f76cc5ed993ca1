#pragma once

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>
#include <string>

namespace brevallo::media {

// Why a file could not be read or written: a cause the caller maps to its result, and words for a person.
struct MediaFailure {
    enum Cause { None, Unreadable, NoSound, OutputUnwritable, DiskFull, Failed };

    Cause cause = None;
    std::string text;

    // `what` says which step failed; FFmpeg's wording for `code` (an AVERROR) follows it.
    static MediaFailure of(Cause cause, const std::string& what, int code = 0)
    {
        if (code == 0)
            return {cause, what};
        char words[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, words, sizeof words);
        return {cause, what + ": " + words};
    }

    static bool isDiskFull(int code) { return code == AVERROR(ENOSPC) || code == AVERROR(EDQUOT); }
};

} // namespace brevallo::media
