#pragma once

#include "media/ffmpeg.h"
#include "platform/media/ConversionArguments.h"
#include "platform/media/MediaFailure.h"

#include <functional>
#include <memory>
#include <string>

struct AVFrame;

namespace brevallo::media {

class AacFileWriter;
class AudioFilterChain;
class AudioResampler;
class MediaSource;
class SegmentedAacEncoder;

// One cut of the best audio stream of a file into an AAC .m4a, run on the calling thread.
class Conversion
{
public:
    enum Result {
        Done = 0,
        BadArguments = -1,
        InputUnreadable = -2,
        OutputExists = -3,
        OutputUnwritable = -4,
        Failed = -5,
        Stopped = -6,
        NothingInRange = -7,
        NoSound = -8,
        DiskFull = -9,
        SoundEndsEarly = -12,
    };

    // Seconds of output written so far.
    using Progress = std::function<void(float seconds)>;

    // `stopped` is polled between packets and inside blocking reads and writes.
    Conversion(ConversionArguments arguments, Progress progress, std::function<bool()> stopped);
    ~Conversion();
    Result run();
    // What made run() fail, in words; empty after success.
    const std::string& errorText() const { return m_errorText; }

private:
    Result checkOutput();
    Result failWith(Result result, std::string text);
    Result failWith(const MediaFailure& failure);
    // A failure inside the work: stopped, the output's own failure, or the step's.
    Result failDuring(const AacFileWriter& writer, const char* step);
    Result transcode(MediaSource& source, AudioResampler& resampler, AacFileWriter& writer);
    bool pass(const AVFrame& frame, int offset, int count, int64_t clipSample, AudioResampler& resampler,
              AacFileWriter& writer);
    Result fillGap(const AVFrame& like, int64_t from, int64_t to, int64_t first, AudioResampler& resampler,
                   AacFileWriter& writer);
    bool passFiltered(AudioResampler& resampler, AacFileWriter& writer);
    bool drainFilters(AudioResampler& resampler, AacFileWriter& writer);
    bool deliver(AudioResampler& resampler, AacFileWriter& writer);
    // Samples of the clip done: written, or held for the segment encoders.
    int64_t samplesOut(const AacFileWriter& writer) const;
    // A clip long enough to be worth it is held whole and encoded in segments on several cores.
    void holdIfWorthSplitting(const MediaSource& source);
    bool encodeHeld(AacFileWriter& writer);
    void report(const AacFileWriter& writer, bool always);
    void reportSamples(int64_t samples, bool always);
    // Done when the writer holds the whole clip, give or take what the end of the stream may lose.
    Result checkWhole(const AacFileWriter& writer);
    int64_t allowedShortfall() const;

    ConversionArguments m_arguments;
    Progress m_progress;
    std::function<bool()> m_stopped;
    std::unique_ptr<AudioFilterChain> m_filters;
    std::unique_ptr<SegmentedAacEncoder> m_held;
    int64_t m_outputLimit = INT64_MAX;
    int64_t m_reported = 0;
    // The longest source frame seen, in output samples: how far short of the clip the output may fall.
    int64_t m_frameSamples = 1024;
    int m_outputRate = 0;
    int64_t m_statedEndUs = 0; // the length the container states; 0 when it states none
    std::string m_errorText;
};

} // namespace brevallo::media
