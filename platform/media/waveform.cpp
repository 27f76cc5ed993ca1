/*
 * Wraps the waveform computation and the zero crossing search in C functions. The two start
 * functions check their arguments, fill a request and share startComputation(), which returns an
 * owning handle while the work goes on in its own threads. waveform_stop destroys that handle.
 * waveform_zero_crossing has no handle and does all its work before it returns.
 */
#include "media/waveform.h"

#include "platform/media/WaveformComputation.h"
#include "platform/media/ZeroCrossingScan.h"

#include <memory>

#define BREVALLO_EXPORT extern "C" __attribute__((visibility("default")))

struct MediaWaveform {
    std::unique_ptr<brevallo::media::WaveformComputation> computation;
};

namespace {

MediaWaveform* startComputation(brevallo::media::WaveformComputation::Request request,
                                brevallo::media::WaveformComputation::Peaks peaks, MediaWaveformDone done,
                                void* context)
{
    // Unlike the column callback, `done` may be null; the wrapper gives the computation something
    // to call either way.
    auto onDone = [done, context](int result) {
        if (done)
            done(context, result);
    };
    auto waveform = std::make_unique<MediaWaveform>();
    // The threads start in this constructor, so columns may arrive before the caller has the
    // handle. The callbacks therefore carry the caller's context alone.
    waveform->computation =
        std::make_unique<brevallo::media::WaveformComputation>(std::move(request), std::move(peaks), onDone);
    return waveform.release();
}

} // namespace

BREVALLO_EXPORT MediaWaveform* waveform_start(const char* path, int columns, int firstVisible, int visibleColumns,
                                              int threads, MediaWaveformPeaks peaks, MediaWaveformDone done,
                                              void* context)
{
    using brevallo::media::WaveformComputation;
    if (!path || !*path || columns <= 0 || !peaks)
        return nullptr;
    // fromUs and toUs keep their default 0, which asks for the whole file.
    WaveformComputation::Request request{.path = path,
                                         .columns = columns,
                                         .firstVisible = firstVisible,
                                         .visibleColumns = visibleColumns,
                                         .threads = threads};
    // This callback type has no place for the RMS levels, so they are dropped here.
    auto onPeaks = [peaks, context](int first, int count, const float* lows, const float* highs, const float*) {
        peaks(context, first, count, lows, highs);
    };
    return startComputation(std::move(request), onPeaks, done, context);
}

BREVALLO_EXPORT MediaWaveform* waveform_start_range(const char* path, int64_t fromUs, int64_t toUs, int columns,
                                                    int threads, MediaWaveformLevels levels, MediaWaveformDone done,
                                                    void* context)
{
    using brevallo::media::WaveformComputation;
    // Besides reversed and empty ranges this refuses toUs 0, which the request would read as "to
    // the file's end".
    if (!path || !*path || columns <= 0 || !levels || fromUs < 0 || toUs <= fromUs)
        return nullptr;
    // No visible columns are named, so the range has no part to be done first.
    WaveformComputation::Request request{
        .path = path, .columns = columns, .fromUs = fromUs, .toUs = toUs, .threads = threads};
    auto onLevels = [levels, context](int first, int count, const float* lows, const float* highs, const float* rms) {
        levels(context, first, count, lows, highs, rms);
    };
    return startComputation(std::move(request), onLevels, done, context);
}

BREVALLO_EXPORT void waveform_stop(MediaWaveform* waveform)
{
    // Joined before the handle goes, so no thread outlives what it reports into.
    delete waveform;
}

BREVALLO_EXPORT int waveform_zero_crossing(const char* path, int64_t atUs, int64_t withinUs, int64_t* foundUs)
{
    using brevallo::media::ZeroCrossingScan;
    // Bad arguments give -1, an unreadable file -2, and 1 means no crossing within reach.
    // `*foundUs` is written just for the answer 0.
    if (!path || !*path || !foundUs || atUs < 0 || withinUs < 0)
        return -1;
    ZeroCrossingScan scan(path, atUs, withinUs);
    switch (scan.run()) {
    case ZeroCrossingScan::Result::Found:
        *foundUs = scan.foundUs();
        return 0;
    case ZeroCrossingScan::Result::NoneWithinReach:
        return 1;
    case ZeroCrossingScan::Result::Unreadable:
        break;
    }
    return -2;
}
