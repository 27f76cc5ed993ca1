#pragma once

#include <stdint.h>

// The converter library: duration probe and an FFmpeg-style conversion run.
#ifdef __cplusplus
extern "C" {
#endif

typedef void (*MediaPositionCallback)(float seconds);

// The container's duration in microseconds; 0 or less when the file can't be opened or has none.
int64_t getMediaDuration(const char* path);

// Runs one conversion on the calling thread: "ffmpeg" "-y" "-vn" "-ss" S "-t" T "-i" IN OUT.
// Returns 0 only when a complete file stands at the output path, a negative code otherwise:
// -1 bad arguments, -2 input missing or unreadable, -3 output exists, -4 output folder unwritable,
// -5 failed, -6 stopped, -7 nothing in the clip's range, -8 no sound in the file, -9 output disk full.
// `callback` receives the seconds of output written.
int init(MediaPositionCallback callback, char** argv, int argc);

// What made the calling thread's last init() or getMediaDuration() fail, with the media libraries' own
// wording ("No space left on device"); empty when it succeeded. Valid until that thread's next call.
const char* ffmpeg_lastErrorText(void);

// Makes a running init() return soon; harmless when none runs.
void doStop(void);

#ifdef __cplusplus
}
#endif
