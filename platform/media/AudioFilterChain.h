#pragma once

#include "platform/media/AvHandles.h"

#include <cstdint>
#include <string>

struct AVFilterContext;
struct AVFilterGraph;

namespace brevallo::media {

// A chain of FFmpeg audio filters in FFmpeg's own -af spelling ("loudnorm=I=-16,afade=t=out:st=28:d=2") run
// over one clip, whose first sample has timestamp 0, so the chain's times are the clip's. Only filters that
// shape the sound are taken: nothing that reads or writes files or takes commands. Output is planar float at
// the input's rate and layout. Used on one thread.
class AudioFilterChain
{
public:
    explicit AudioFilterChain(std::string description);
    ~AudioFilterChain();
    AudioFilterChain(const AudioFilterChain&) = delete;
    AudioFilterChain& operator=(const AudioFilterChain&) = delete;

    // True when `description` is a plain chain of allowed filters whose options FFmpeg accepts.
    static bool isAcceptable(const std::string& description);

    // Feeds `count` samples of `frame` from sample `offset` on; the first of them lies `clipSample` samples
    // after the clip's start. What comes out is in output().
    bool push(const AVFrame& frame, int offset, int count, int64_t clipSample);
    // Ends the input; output() then holds what the filters still held.
    bool drain();
    const AVFrame& output() const { return *m_output; }

private:
    struct GraphDeleter {
        void operator()(AVFilterGraph* graph) const;
    };

    bool configure(const AVFrame& frame);
    bool matches(const AVFrame& frame) const;
    bool collect();
    bool append(const AVFrame& frame);

    std::string m_description;
    std::unique_ptr<AVFilterGraph, GraphDeleter> m_graph;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    int m_rate = 0;
    AVSampleFormat m_format = AV_SAMPLE_FMT_NONE;
    AVChannelLayout m_layout{};
    FramePtr m_input;
    FramePtr m_filtered;
    FramePtr m_output;
    int m_capacity = 0;
};

} // namespace brevallo::media
