#pragma once

#include <stdint.h>

// The waveform of a file's sound, from the converter library: the lowest and highest sample of each pixel
// column, computed on the library's own threads.
#ifdef __cplusplus
extern "C" {
#endif

typedef struct MediaWaveform MediaWaveform;

// Columns `first` to `first + count - 1` are done: their lowest and highest samples, -1 to 1. Called on the
// computation's threads, possibly two at once.
typedef void (*MediaWaveformPeaks)(void* context, int first, int count, const float* lows, const float* highs);
// The same, with each column's RMS level (0 to 1) over all its channels.
typedef void (*MediaWaveformLevels)(void* context, int first, int count, const float* lows, const float* highs,
                                    const float* rms);
// Every column was delivered (0), or the file could not be read (negative). Called once, on one of those threads.
typedef void (*MediaWaveformDone)(void* context, int result);

// Starts computing `columns` columns over the whole file; the `visibleColumns` from `firstVisible` come first
// (0 visible columns: all are). `threads` 0 takes one per core. Returns at once; NULL when the request is void.
MediaWaveform* waveform_start(const char* path, int columns, int firstVisible, int visibleColumns, int threads,
                              MediaWaveformPeaks peaks, MediaWaveformDone done, void* context);
// Starts computing `columns` columns over `fromUs` to `toUs` (microseconds from the file's start), decoded from
// the file for that range alone. Columns past the file's end are silent. NULL when the request is void.
MediaWaveform* waveform_start_range(const char* path, int64_t fromUs, int64_t toUs, int columns, int threads,
                                    MediaWaveformLevels levels, MediaWaveformDone done, void* context);
// Cancels the computation and waits for its threads; no callback runs once it returns. Frees the handle.
// Never call it from a callback.
void waveform_stop(MediaWaveform* waveform);

// The sample nearest `atUs` within `withinUs` where the sound (its channels summed) crosses zero: the one of the
// two samples around a change of sign that lies nearer zero, or a sample that is zero. Decodes only around
// `atUs`, on the calling thread. 0 and *foundUs set when one was found, 1 when none lies within reach,
// negative when the file could not be read.
int waveform_zero_crossing(const char* path, int64_t atUs, int64_t withinUs, int64_t* foundUs);

#ifdef __cplusplus
}
#endif
