#include "media/waveform.h"

#include "platform/media/WaveformComputation.h"

#include <memory>

#define BREVALLO_EXPORT extern "C" __attribute__((visibility("default")))

struct MediaWaveform {
    std::unique_ptr<brevallo::media::WaveformComputation> computation;
};

BREVALLO_EXPORT MediaWaveform* waveform_start(const char* path, int columns, int firstVisible, int visibleColumns,
                                              int threads, MediaWaveformPeaks peaks, MediaWaveformDone done,
                                              void* context)
{
    using brevallo::media::WaveformComputation;
    if (!path || !*path || columns <= 0 || !peaks)
        return nullptr;
    WaveformComputation::Request request{path, columns, firstVisible, visibleColumns, threads};
    auto onPeaks = [peaks, context](int first, int count, const float* lows, const float* highs) {
        peaks(context, first, count, lows, highs);
    };
    auto onDone = [done, context](int result) {
        if (done)
            done(context, result);
    };
    auto waveform = std::make_unique<MediaWaveform>();
    waveform->computation = std::make_unique<WaveformComputation>(std::move(request), onPeaks, onDone);
    return waveform.release();
}

BREVALLO_EXPORT void waveform_stop(MediaWaveform* waveform)
{
    // Joined before the handle goes, so no thread outlives what it reports into.
    delete waveform;
}
