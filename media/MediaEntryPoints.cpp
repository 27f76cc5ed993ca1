/*
 * Forwards each call through the table of function pointers that MediaLibraries fills, whose
 * members bear the same names as the functions here. Calls that begin work go through
 * requiredOrFailed(), which may wait for the libraries to open, and turn a failed opening into an
 * ordinary error result. Calls that act on running work use ifLoaded() and do nothing, or give a
 * fixed answer, while the libraries are closed. The log callback and the device tap may be set at
 * any time, since the table's owner keeps them until the libraries open.
 */
#include "media/MediaEntryPoints.h"

#include "media/MediaLibraries.h"

#include <string>

// The media functions the program calls: each opens the libraries when it needs them and hands on to the
// function of the same name there. Those that only stop, pause or ask after work already started need no
// library until something has started, so they never open one.
namespace {

// What the calling thread's last call failed on when the libraries could not be opened.
thread_local std::string unloadedFailure;

// Loading is attempted once per process, so after a failure every later call gets nullptr again,
// with the same text. The text is stored per thread to match ffmpeg_lastErrorText(), which reports
// on the calling thread's own last call.
const MediaEntryPoints* requiredOrFailed()
{
    const MediaEntryPoints* entries = MediaEntryPoints::required();
    unloadedFailure = entries != nullptr ? std::string() : MediaLibraries::failure();
    return entries;
}

} // namespace

extern "C" {

int64_t getMediaDuration(const char* path)
{
    const MediaEntryPoints* entries = requiredOrFailed();
    // 0 is already the answer for a file that can't be opened, so callers need no extra case for
    // closed libraries.
    return entries != nullptr ? entries->getMediaDuration(path) : 0;
}

int getMediaInfo(const char* path, int timeLimitMs, MediaInfo* info)
{
    const MediaEntryPoints* entries = requiredOrFailed();
    // `info` is left untouched here. The -2 equals the code for an unreadable file; only
    // ffmpeg_lastErrorText() tells the two apart, by giving the dynamic linker's message.
    return entries != nullptr ? entries->getMediaInfo(path, timeLimitMs, info) : -2;
}

int init(MediaPositionCallback callback, void* context, char** argv, int argc)
{
    const MediaEntryPoints* entries = requiredOrFailed();
    // -5 is init()'s general failure code; no conversion ran and `callback` was never called.
    return entries != nullptr ? entries->init(callback, context, argv, argc) : -5;
}

const char* ffmpeg_lastErrorText(void)
{
    const MediaEntryPoints* entries = MediaEntryPoints::ifLoaded();
    // With the libraries closed, the pointer refers to this thread's own string and holds until
    // its next call that tries to open them. It is empty if the thread has made no such call.
    return entries != nullptr ? entries->ffmpeg_lastErrorText() : unloadedFailure.c_str();
}

void ffmpeg_setLogCallback(MediaLogCallback callback, void* context)
{
    // Setting the callback doesn't open the libraries. A NULL set beforehand is kept and handed on
    // too, because it means that log lines are dropped.
    MediaEntryPoints::logTo(callback, context);
}

void doStop(void)
{
    if (const MediaEntryPoints* entries = MediaEntryPoints::ifLoaded())
        entries->doStop();
}

MediaWaveform* waveform_start(const char* path, int columns, int firstVisible, int visibleColumns, int threads,
                              MediaWaveformPeaks peaks, MediaWaveformDone done, void* context)
{
    const MediaEntryPoints* entries = requiredOrFailed();
    // On nullptr neither callback is ever called, so a caller must check the handle before it
    // waits for `done`.
    return entries != nullptr
               ? entries->waveform_start(path, columns, firstVisible, visibleColumns, threads, peaks, done, context)
               : nullptr;
}

MediaWaveform* waveform_start_range(const char* path, int64_t fromUs, int64_t toUs, int columns, int threads,
                                    MediaWaveformLevels levels, MediaWaveformDone done, void* context)
{
    const MediaEntryPoints* entries = requiredOrFailed();
    return entries != nullptr
               ? entries->waveform_start_range(path, fromUs, toUs, columns, threads, levels, done, context)
               : nullptr;
}

void waveform_stop(MediaWaveform* waveform)
{
    // A failed start leaves a null handle, which may be passed here. Any other handle came from
    // the open libraries, and they stay open for the life of the process, so the table is there.
    if (waveform != nullptr)
        MediaEntryPoints::ifLoaded()->waveform_stop(waveform);
}

int waveform_zero_crossing(const char* path, int64_t atUs, int64_t withinUs, int64_t* foundUs)
{
    const MediaEntryPoints* entries = requiredOrFailed();
    return entries != nullptr ? entries->waveform_zero_crossing(path, atUs, withinUs, foundUs) : -2;
}

MediaAnalysis* analysis_start(const char* path, MediaAnalysisProgress progress, MediaAnalysisDone done, void* context)
{
    const MediaEntryPoints* entries = requiredOrFailed();
    // As with the waveform, nullptr means that `done` will not come: AnalysisWaiter::wait() would
    // then block for good.
    return entries != nullptr ? entries->analysis_start(path, progress, done, context) : nullptr;
}

void analysis_stop(MediaAnalysis* analysis)
{
    if (analysis != nullptr)
        MediaEntryPoints::ifLoaded()->analysis_stop(analysis);
}

// A handle comes only from the libraries, so the readers below find them open.
double analysis_duration(const MediaAnalysis* analysis)
{
    return MediaEntryPoints::ifLoaded()->analysis_duration(analysis);
}

int analysis_beats(const MediaAnalysis* analysis, const double** times)
{
    return MediaEntryPoints::ifLoaded()->analysis_beats(analysis, times);
}

int analysis_onsets(const MediaAnalysis* analysis, const double** times)
{
    return MediaEntryPoints::ifLoaded()->analysis_onsets(analysis, times);
}

double analysis_bpm(const MediaAnalysis* analysis)
{
    return MediaEntryPoints::ifLoaded()->analysis_bpm(analysis);
}

int analysis_suggest(const MediaAnalysis* analysis, double length, double longest, MediaSuggestion* suggestions,
                     int capacity)
{
    // No substitute code is needed here: a negative result, such as MEDIA_ANALYSIS_TOO_SHORT, is
    // the library's own.
    return MediaEntryPoints::ifLoaded()->analysis_suggest(analysis, length, longest, suggestions, capacity);
}

int ffplay_initPlay(const char* path, const char* windowHandle, const char* viewHandle)
{
    const MediaEntryPoints* entries = requiredOrFailed();
    return entries != nullptr ? entries->ffplay_initPlay(path, windowHandle, viewHandle) : -2;
}

int ffplay_initPlayAt(const char* path, double startSeconds, const char* windowHandle, const char* viewHandle)
{
    const MediaEntryPoints* entries = requiredOrFailed();
    return entries != nullptr ? entries->ffplay_initPlayAt(path, startSeconds, windowHandle, viewHandle) : -2;
}

int ffplay_initPlayClip(const char* path, double startSeconds, const char* audioFilters, const char* windowHandle,
                        const char* viewHandle)
{
    const MediaEntryPoints* entries = requiredOrFailed();
    return entries != nullptr ? entries->ffplay_initPlayClip(path, startSeconds, audioFilters, windowHandle, viewHandle)
                              : -2;
}

void ffplay_do_Pause(void)
{
    if (const MediaEntryPoints* entries = MediaEntryPoints::ifLoaded())
        entries->ffplay_do_Pause();
}

void ffplay_do_Stop(void)
{
    if (const MediaEntryPoints* entries = MediaEntryPoints::ifLoaded())
        entries->ffplay_do_Stop();
}

void ffplay_seekToPos(double percent)
{
    // A seek made while the libraries are closed is dropped, not kept for a later playback.
    if (const MediaEntryPoints* entries = MediaEntryPoints::ifLoaded())
        entries->ffplay_seekToPos(percent);
}

double ffplay_getProgress(void)
{
    const MediaEntryPoints* entries = MediaEntryPoints::ifLoaded();
    // -1.0 stands for closed libraries; asking for the progress doesn't open them.
    return entries != nullptr ? entries->ffplay_getProgress() : -1.0;
}

void ffplay_setDeviceTap(FfplayDeviceTap tap, void* context)
{
    // Kept like the log callback when set early, except that a null tap is not handed on at
    // loading: the player has none to remove yet.
    MediaEntryPoints::tapWith(tap, context);
}
}
