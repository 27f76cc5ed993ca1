#pragma once

// The waveform of a file's sound, from the converter library: the lowest and highest sample of each pixel
// column, computed on the library's own threads.
#ifdef __cplusplus
extern "C" {
#endif

typedef struct MediaWaveform MediaWaveform;

// Columns `first` to `first + count - 1` are done: their lowest and highest samples, -1 to 1. Called on the
// computation's threads, possibly two at once.
typedef void (*MediaWaveformPeaks)(void* context, int first, int count, const float* lows, const float* highs);
// Every column was delivered (0), or the file could not be read (negative). Called once, on one of those threads.
typedef void (*MediaWaveformDone)(void* context, int result);

// Starts computing `columns` columns over the whole file; the `visibleColumns` from `firstVisible` come first
// (0 visible columns: all are). `threads` 0 takes one per core. Returns at once; NULL when the request is void.
MediaWaveform* waveform_start(const char* path, int columns, int firstVisible, int visibleColumns, int threads,
                              MediaWaveformPeaks peaks, MediaWaveformDone done, void* context);
// Cancels the computation and waits for its threads; no callback runs once it returns. Frees the handle.
// Never call it from a callback.
void waveform_stop(MediaWaveform* waveform);

#ifdef __cplusplus
}
#endif
