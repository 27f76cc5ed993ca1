#pragma once

#include <stdint.h>

// The converter library: duration probe and an FFmpeg-style conversion run.
#ifdef __cplusplus
extern "C" {
#endif

// Receives the caller's `context` with each position report, in seconds.
typedef void (*MediaPositionCallback)(void* context, float seconds);

// The container's duration in microseconds; 0 or less when the file can't be opened or has none.
int64_t getMediaDuration(const char* path);

// What opening a file learns about it.
typedef struct MediaInfo {
    int64_t durationUs; // 0 or less when the container doesn't say
    int hasSound;       // 1 when it holds a sound stream that can be decoded
    int aacInMp4;       // 1 when that sound is AAC in an MP4 (.m4a, .m4r) file, as a phone's ringtone must be
} MediaInfo;

// Fills `info` for the file at `path`, giving up after `timeLimitMs` milliseconds. Returns 0 for a media file with
// sound, a negative code otherwise: -2 unreadable or not media, -8 no sound in the file (durationUs still set),
// -10 not a regular file (a FIFO, a device: refused before reading), -11 took longer than the limit.
int getMediaInfo(const char* path, int timeLimitMs, MediaInfo* info);

// Runs one conversion on the calling thread: "ffmpeg" "-y" "-vn" "-ss" S "-t" T "-i" IN [-af CHAIN] [-threads N]
// OUT, where CHAIN is an FFmpeg audio filter chain over the clip (afade, loudnorm, volume, aresample, aformat
// only) and N the cores the encoding may use (0, the default: every usable one; a clip of ten seconds or more
// is encoded in segments on them).
// Returns 0 only when a complete file stands at the output path, a negative code otherwise:
// -1 bad arguments, -2 input missing or unreadable, -3 output exists, -4 output folder unwritable,
// -5 failed, -6 stopped, -7 nothing in the clip's range, -8 no sound in the file, -9 output disk full,
// -12 the file's sound ends before the clip's end, or breaks off inside it for more than a second (the error
// text says where); shorter holes are filled with silence.
// `callback` receives `context` and the seconds of output written, on the calling thread; it may be NULL.
int init(MediaPositionCallback callback, void* context, char** argv, int argc);

// What made the calling thread's last init() or getMediaDuration() fail, with the media libraries' own
// wording ("No space left on device"); empty when it succeeded. Valid until that thread's next call.
const char* ffmpeg_lastErrorText(void);

// Where FFmpeg's own log goes: each whole line at or above its level (errors, unless FFmpeg's level was raised),
// with that level (AV_LOG_ERROR = 16, AV_LOG_WARNING = 24) and without its end of line. NULL drops them.
// Process-wide, for both media libraries; until it is called, FFmpeg prints them on standard error itself.
typedef void (*MediaLogCallback)(void* context, int level, const char* line);
void ffmpeg_setLogCallback(MediaLogCallback callback, void* context);

// Makes a running init() return soon; harmless when none runs.
void doStop(void);

#ifdef __cplusplus
}
#endif
