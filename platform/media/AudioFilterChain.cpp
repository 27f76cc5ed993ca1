/*
 * Runs pieces of a clip through an FFmpeg filter graph built from a checked text description.
 * push() builds the graph when the first samples arrive or their format changes, copies the wanted
 * samples in and lets collect() append what comes out to the output frame. drain() ends the input
 * and collects the rest. Both start by emptying that frame, so output() must be read before the
 * next call.
 */
#include "platform/media/AudioFilterChain.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace brevallo::media {
namespace {

// Filters that only shape the samples they are given. Sources, sinks and command filters (amovie, ametadata
// with a file, sendcmd) could read or write files, so they are never built.
constexpr std::array<std::string_view, 6> kAllowedFilters{"afade",     "loudnorm", "volume",
                                                          "aresample", "aformat",  "anull"};
// Labels, several chains, escapes and quotes are not needed for one linear chain and would hide names.
constexpr std::string_view kRefusedCharacters = ";[]'\"\\@";
// isAcceptable() only builds a graph for this shape; no samples run through it.
constexpr int kTrialRate = 48000;
constexpr int kTrialSamples = 1024;
constexpr int kMinCapacity = 4096;

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Checks the name of each comma-separated part: "volume=2, afade=d=1" is tested as "volume" and
// "afade". Names must match exactly, so "volume =2" fails on its space, and an empty part between
// two commas fails too.
bool namesOnlyAllowedFilters(std::string_view description)
{
    if (trimmed(description).empty() || description.find_first_of(kRefusedCharacters) != std::string_view::npos)
        return false;
    while (!description.empty()) {
        const auto comma = description.find(',');
        const std::string_view part = trimmed(description.substr(0, comma));
        const std::string_view name = part.substr(0, part.find('='));
        if (std::find(kAllowedFilters.begin(), kAllowedFilters.end(), name) == kAllowedFilters.end())
            return false;
        if (comma == std::string_view::npos)
            break;
        description.remove_prefix(comma + 1);
    }
    return true;
}

} // namespace

void AudioFilterChain::GraphDeleter::operator()(AVFilterGraph* graph) const
{
    avfilter_graph_free(&graph);
}

AudioFilterChain::AudioFilterChain(std::string description)
    : m_description(std::move(description)), m_input(av_frame_alloc()), m_filtered(av_frame_alloc()),
      m_output(av_frame_alloc())
{
}

AudioFilterChain::~AudioFilterChain()
{
    av_channel_layout_uninit(&m_layout);
}

bool AudioFilterChain::isAcceptable(const std::string& description)
{
    if (!namesOnlyAllowedFilters(description))
        return false;
    FramePtr trial(av_frame_alloc());
    if (!trial)
        return false;
    trial->format = AV_SAMPLE_FMT_FLTP;
    trial->sample_rate = kTrialRate;
    trial->nb_samples = kTrialSamples;
    av_channel_layout_default(&trial->ch_layout, 2);
    // The frame has no sample buffers, as configure() reads just its format, rate and layout.
    AudioFilterChain chain(description);
    return chain.configure(*trial);
}

// An unspecified layout matches on channel count alone, because configure() stored the default
// layout for it. Compared strictly, such frames would rebuild the graph at each push() and lose
// the filters' state.
bool AudioFilterChain::matches(const AVFrame& frame) const
{
    return m_graph && frame.format == m_format && frame.sample_rate == m_rate &&
           frame.ch_layout.nb_channels == m_layout.nb_channels &&
           (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
            av_channel_layout_compare(&frame.ch_layout, &m_layout) == 0);
}

bool AudioFilterChain::configure(const AVFrame& frame)
{
    // Both point into the old graph, which the reset below frees.
    m_source = nullptr;
    m_sink = nullptr;
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph || !m_input || !m_filtered || !m_output || !namesOnlyAllowedFilters(m_description))
        return false;
    m_graph->nb_threads = 1;
    // The old buffer may have another channel count, so it is dropped; capacity 0 makes the next
    // append() of samples allocate.
    m_output.reset(av_frame_alloc());
    m_capacity = 0;
    if (!m_output)
        return false;
    m_rate = frame.sample_rate;
    m_format = static_cast<AVSampleFormat>(frame.format);
    av_channel_layout_uninit(&m_layout);
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&m_layout, frame.ch_layout.nb_channels);
    else if (av_channel_layout_copy(&m_layout, &frame.ch_layout) < 0)
        return false;
    std::array<char, 128> layout{};
    const char* formatName = av_get_sample_fmt_name(m_format);
    if (m_rate <= 0 || !formatName || av_channel_layout_describe(&m_layout, layout.data(), layout.size()) < 0)
        return false;
    // For 44.1 kHz stereo planar float this becomes
    // time_base=1/44100:sample_rate=44100:sample_fmt=fltp:channel_layout=stereo. With this time
    // base a timestamp is a sample count.
    std::array<char, 256> args{};
    std::snprintf(args.data(), args.size(), "time_base=1/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s", m_rate,
                  m_rate, formatName, layout.data());
    AVFilterGraph* graph = m_graph.get();
    if (avfilter_graph_create_filter(&m_source, avfilter_get_by_name("abuffer"), "in", args.data(), nullptr, graph) <
            0 ||
        avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr, graph) < 0)
        return false;
    // The chain may change rate (loudnorm works at 192 kHz); the sink brings it back to the clip's.
    const std::array<int, 2> formats{AV_SAMPLE_FMT_FLTP, -1};
    const std::array<int, 2> rates{m_rate, -1};
    if (av_opt_set_int_list(m_sink, "sample_fmts", formats.data(), -1, AV_OPT_SEARCH_CHILDREN) < 0 ||
        av_opt_set_int_list(m_sink, "sample_rates", rates.data(), -1, AV_OPT_SEARCH_CHILDREN) < 0 ||
        av_opt_set(m_sink, "ch_layouts", layout.data(), AV_OPT_SEARCH_CHILDREN) < 0)
        return false;

    // Named from the chain's side: the source's open output feeds the chain's first input, and the
    // chain's last output feeds the sink.
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    bool parsed = false;
    if (outputs && inputs) {
        outputs->name = av_strdup("in");
        outputs->filter_ctx = m_source;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = m_sink;
        parsed = avfilter_graph_parse_ptr(graph, m_description.c_str(), &inputs, &outputs, nullptr) >= 0;
    }
    // Parsing changes both lists, so what is left is freed here whether or not it succeeded; null
    // is accepted.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    return parsed && avfilter_graph_config(graph, nullptr) >= 0;
}

bool AudioFilterChain::push(const AVFrame& frame, int offset, int count, int64_t clipSample)
{
    if (!m_output)
        return false;
    // Only the count is cleared; the buffer stays for reuse, and m_capacity remembers its size.
    m_output->nb_samples = 0;
    if (count <= 0)
        return true;
    // A stream that changes shape midway (rare: a new rate or channel count) starts a fresh chain.
    if (!matches(frame) && !configure(frame))
        return false;
    // The source takes over the frame's buffers, so each push() needs new ones. Copying also
    // leaves the caller's frame alone.
    av_frame_unref(m_input.get());
    m_input->format = m_format;
    m_input->sample_rate = m_rate;
    m_input->nb_samples = count;
    // At 48 kHz a clipSample of 96000 is second 2, where an afade with st=2 begins.
    m_input->pts = clipSample;
    if (av_channel_layout_copy(&m_input->ch_layout, &m_layout) < 0 || av_frame_get_buffer(m_input.get(), 0) < 0)
        return false;
    av_samples_copy(m_input->extended_data, frame.extended_data, 0, offset, count, m_layout.nb_channels, m_format);
    // Success with an empty output is normal, since filters such as loudnorm hold samples back.
    return av_buffersrc_add_frame(m_source, m_input.get()) >= 0 && collect();
}

bool AudioFilterChain::drain()
{
    if (!m_output)
        return false;
    m_output->nb_samples = 0;
    // No graph means no samples have come in, so nothing is held back.
    if (!m_graph)
        return true;
    // A null frame marks the end of input; this graph takes no more samples afterwards.
    return av_buffersrc_add_frame(m_source, nullptr) >= 0 && collect();
}

bool AudioFilterChain::collect()
{
    for (;;) {
        const int received = av_buffersink_get_frame(m_sink, m_filtered.get());
        // EAGAIN means the filters need more input, EOF that they are drained; neither is a
        // failure.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        const bool appended = append(*m_filtered);
        av_frame_unref(m_filtered.get());
        if (!appended)
            return false;
    }
}

bool AudioFilterChain::append(const AVFrame& frame)
{
    const int used = m_output->nb_samples;
    const int channels = m_layout.nb_channels;
    // Capacity at least doubles, so many small frames don't each copy the data. From 0, 1024
    // samples give 4096; later, 3072 used plus 2048 more is 5120, which gives 8192.
    if (used + frame.nb_samples > m_capacity) {
        FramePtr grown(av_frame_alloc());
        if (!grown)
            return false;
        const int capacity = std::max({2 * m_capacity, used + frame.nb_samples, kMinCapacity});
        grown->format = AV_SAMPLE_FMT_FLTP;
        grown->sample_rate = m_rate;
        // The count stands for the capacity while the buffer is allocated; the true count is set
        // at the end.
        grown->nb_samples = capacity;
        if (av_channel_layout_copy(&grown->ch_layout, &m_layout) < 0 || av_frame_get_buffer(grown.get(), 0) < 0)
            return false;
        if (used > 0)
            av_samples_copy(grown->extended_data, m_output->extended_data, 0, 0, used, channels, AV_SAMPLE_FMT_FLTP);
        m_output = std::move(grown);
        m_capacity = capacity;
    }
    av_samples_copy(m_output->extended_data, frame.extended_data, used, 0, frame.nb_samples, channels,
                    AV_SAMPLE_FMT_FLTP);
    m_output->nb_samples = used + frame.nb_samples;
    m_output->sample_rate = m_rate;
    return true;
}

} // namespace brevallo::media
