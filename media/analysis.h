#pragma once

// One file's beats and onsets (and, from them, the clips worth suggesting), from the converter library: the file
// is decoded and analysed once, on the library's own thread ("brevallo-analysis"), off the caller's.
//
// Use it as the waveform computation is used: analysis_start() with callbacks that hand their report to the
// caller's own thread (a queued signal); once done has reported 0 there, the analysis_*() readers may be called
// from that thread as often as needed, and the figures stay the same until analysis_stop(). A new file stops the
// old analysis first, which cancels it and joins its thread.
#ifdef __cplusplus
extern "C" {
#endif

typedef struct MediaAnalysis MediaAnalysis;

// A clip worth a ringtone: seconds from the file's start, and its score, 0 to 1 (higher is better).
typedef struct MediaSuggestion {
    double start;
    double end;
    double score;
} MediaSuggestion;

// Why analysis_suggest() has none to give.
enum { MEDIA_ANALYSIS_TOO_SHORT = -4, MEDIA_ANALYSIS_NO_BEAT = -5 };

// How much of the file is decoded, 0 to 1. Called on the analysis thread, a few times a second.
typedef void (*MediaAnalysisProgress)(void* context, double fraction);
// The analysis is complete (0) or the file could not be read (negative). Called once, on the analysis thread.
typedef void (*MediaAnalysisDone)(void* context, int result);

// Starts analysing `path`; returns at once; NULL when the request is void. `progress` may be NULL.
MediaAnalysis* analysis_start(const char* path, MediaAnalysisProgress progress, MediaAnalysisDone done, void* context);
// Cancels the analysis and waits for its thread; no callback runs once it returns. Frees the handle.
// Never call it from a callback.
void analysis_stop(MediaAnalysis* analysis);

// After done reported 0: the file's length, in seconds.
double analysis_duration(const MediaAnalysis* analysis);
// After done reported 0: the beats' times in seconds from the file's start, ascending; `*times` stays valid
// until analysis_stop(). Returns how many; 0 for a file without a beat.
int analysis_beats(const MediaAnalysis* analysis, const double** times);
// After done reported 0: the onsets (a note's or a drum's attack), as analysis_beats() gives the beats.
int analysis_onsets(const MediaAnalysis* analysis, const double** times);
// After done reported 0: the tempo in beats per minute, 0 without a beat.
double analysis_bpm(const MediaAnalysis* analysis);
// After done reported 0: up to `capacity` clips, best first, each starting on a beat where a section starts and
// ending whole bars later, about `length` seconds long (20 to 40) and at most `longest` (30 for an alert tone).
// Returns how many were written, or MEDIA_ANALYSIS_TOO_SHORT (under 15 s) or MEDIA_ANALYSIS_NO_BEAT. Quick: it
// uses what the analysis found and may be called again for another length.
int analysis_suggest(const MediaAnalysis* analysis, double length, double longest, MediaSuggestion* suggestions,
                     int capacity);

#ifdef __cplusplus
}
#endif
