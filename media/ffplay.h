#pragma once

#include <stdint.h>

// The preview player library.
#ifdef __cplusplus
extern "C" {
#endif

// Plays the file's best audio stream from its beginning, occupying the calling thread until
// ffplay_do_Stop(); then returns 0. Returns at once when it can't play: -1 bad arguments, -2 the file is
// unreadable or no media, -8 it holds no sound, -12 no audio device can be opened.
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
// percent: 0 to 100 of the file's duration. Asked while the file is still being opened, the seek is made as
// soon as its length is known, instead of the start. Asked while no preview plays (its thread has not reached
// ffplay_initPlay yet, or the one before was told to stop), it is kept for the next preview, which begins
// there instead; ffplay_do_Stop() drops it.
void ffplay_seekToPos(double percent);
// The position being heard, in seconds; negative while no preview has begun playing, and once it was told
// to stop.
double ffplay_getProgress(void);

// Sees what the audio device is handed, for tests and the benchmark. Called on the device's thread with each
// run of real samples (interleaved floats, `frames` of `channels` at `rate`); `segment` counts the restarts of
// the stream (its start and every seek applied), so the first samples of a new segment are the first heard
// after a seek. Applies to previews started after the call; NULL turns it off.
typedef void (*FfplayDeviceTap)(void* context, uint64_t segment, const float* samples, int frames, int channels,
                                int rate);
void ffplay_setDeviceTap(FfplayDeviceTap tap, void* context);

#ifdef __cplusplus
}
#endif
