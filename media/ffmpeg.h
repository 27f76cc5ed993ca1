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
// Returns 0 only when a complete file stands at the output path, a negative code otherwise.
// `callback` receives the seconds of output written.
int init(MediaPositionCallback callback, char** argv, int argc);

// Makes a running init() return soon; harmless when none runs.
void doStop(void);

#ifdef __cplusplus
}
#endif
