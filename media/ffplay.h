#pragma once

#include "media/ffmpeg.h"

// The preview player library.
#ifdef __cplusplus
extern "C" {
#endif

// Plays the file's best audio stream from its beginning, occupying the calling thread until
// ffplay_do_Stop(). Returns non-zero at once when the file or the audio device can't be opened.
int ffplay_initPlay(const char* path, const char* windowHandle, const char* viewHandle);
// As ffplay_initPlay, but the first sample heard is the one at `startSeconds`.
int ffplay_initPlayAt(const char* path, double startSeconds, const char* windowHandle, const char* viewHandle);
// As ffplay_initPlayAt, playing the clip that starts there through `audioFilters`, an FFmpeg -af chain timed
// from the clip's start (the converter's, so the preview sounds like the ringtone); NULL or "" for none.
// Returns non-zero at once when the chain is refused.
int ffplay_initPlayClip(const char* path, double startSeconds, const char* audioFilters, const char* windowHandle,
                        const char* viewHandle);
void ffplay_do_Pause(void);
void ffplay_do_Stop(void);
// percent: 0 to 100 of the file's duration.
void ffplay_seekToPos(double percent);
// Calls `callback` with the position being heard; does nothing while nothing plays or is paused.
void ffplay_getProgress(MediaPositionCallback callback);

#ifdef __cplusplus
}
#endif
