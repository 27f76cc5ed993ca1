/*
 * Wraps SongAnalysis in C functions around an owning handle. analysis_start creates the handle and
 * passes the caller's callbacks on, the getters read from the analysis result, and analysis_stop
 * destroys the lot. The getters accept a null handle and answer 0 or an empty list.
 */
#include "media/analysis.h"

#include "platform/media/SongAnalysis.h"

#include <memory>

#define BREVALLO_EXPORT extern "C" __attribute__((visibility("default")))

struct MediaAnalysis {
    std::unique_ptr<brevallo::media::SongAnalysis> analysis;
};

namespace {

// Lends the vector's own storage, so the pointer lasts no longer than the vector does. `times` may
// be null when just the count is wanted.
int timesOf(const std::vector<double>& values, const double** times)
{
    if (times)
        *times = values.data();
    return static_cast<int>(values.size());
}

} // namespace

BREVALLO_EXPORT MediaAnalysis* analysis_start(const char* path, MediaAnalysisProgress progress, MediaAnalysisDone done,
                                              void* context)
{
    using brevallo::media::SongAnalysis;
    // `done` is required while `progress` may be null, which its wrapper below checks on each
    // call.
    if (!path || !*path || !done)
        return nullptr;
    auto onProgress = [progress, context](double fraction) {
        if (progress)
            progress(context, fraction);
    };
    auto onDone = [done, context](int result) { done(context, result); };
    auto handle = std::make_unique<MediaAnalysis>();
    // The callbacks carry the caller's context and not the handle, so one that runs before this
    // function returns does not depend on it.
    handle->analysis = std::make_unique<SongAnalysis>(path, onProgress, onDone);
    return handle.release();
}

BREVALLO_EXPORT void analysis_stop(MediaAnalysis* analysis)
{
    // Joined before the handle goes, so no thread outlives what it reports into.
    delete analysis;
}

BREVALLO_EXPORT double analysis_duration(const MediaAnalysis* analysis)
{
    return analysis ? analysis->analysis->result().durationSeconds : 0;
}

BREVALLO_EXPORT int analysis_beats(const MediaAnalysis* analysis, const double** times)
{
    static const std::vector<double> none;
    return timesOf(analysis ? analysis->analysis->result().beats : none, times);
}

BREVALLO_EXPORT int analysis_onsets(const MediaAnalysis* analysis, const double** times)
{
    static const std::vector<double> none;
    return timesOf(analysis ? analysis->analysis->result().onsets : none, times);
}

BREVALLO_EXPORT double analysis_bpm(const MediaAnalysis* analysis)
{
    return analysis ? analysis->analysis->result().bpm : 0;
}

BREVALLO_EXPORT int analysis_suggest(const MediaAnalysis* analysis, double length, double longest,
                                     MediaSuggestion* suggestions, int capacity)
{
    using brevallo::media::HookFinder;
    // A result without a hook finder is answered like a song without a beat.
    if (!analysis || !analysis->analysis->result().hooks)
        return MEDIA_ANALYSIS_NO_BEAT;
    const HookFinder& hooks = *analysis->analysis->result().hooks;
    switch (hooks.refusal()) {
    case HookFinder::Refusal::TooShort:
        return MEDIA_ANALYSIS_TOO_SHORT;
    case HookFinder::Refusal::NoBeat:
        return MEDIA_ANALYSIS_NO_BEAT;
    case HookFinder::Refusal::None:
        break;
    }
    // Tested after the refusals, so a caller can pass no buffer and still learn why there would be
    // no suggestions.
    if (!suggestions || capacity <= 0)
        return 0;
    const auto found = hooks.suggest(length, longest, static_cast<size_t>(capacity));
    // The capacity went to suggest() as its limit, and this loop relies on it for staying inside
    // the caller's array.
    for (size_t i = 0; i < found.size(); ++i)
        suggestions[i] = {found[i].start, found[i].end, found[i].score};
    return static_cast<int>(found.size());
}
