#pragma once

#include "media/ffmpeg.h"

namespace brevallo::media {

// Hands FFmpeg's log lines to one receiver of the program's instead of FFmpeg's own printing to standard error.
// The receiver and its context are set once, before the work starts; lines are put together per thread.
class MediaLog
{
public:
    static void route(MediaLogCallback callback, void* context);
};

} // namespace brevallo::media
