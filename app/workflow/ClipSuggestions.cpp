/*
 * Asks the analysis library for the best clips and turns its answer into a list, or into a long
 * and a short reason why there is none. of() works on an analysis that is already done, while
 * find() runs one itself and blocks until it ends.
 */
#include "app/workflow/ClipSuggestions.h"

#include "media/AnalysisWaiter.h"
#include "media/analysis.h"

#include <QFile>

ClipSuggestions ClipSuggestions::of(const MediaAnalysis* analysis, double length, double longest)
{
    ClipSuggestions result;
    MediaSuggestion found[kCount];
    const int count = analysis_suggest(analysis, length, longest, found, kCount);
    if (count == MEDIA_ANALYSIS_TOO_SHORT) {
        result.reason = tr("it is shorter than %n seconds", nullptr, 15);
        result.briefReason = tr("under %n s", nullptr, 15);
    } else if (count == MEDIA_ANALYSIS_NO_BEAT || count == 0) {
        // An analysis that yields no clips gets the same reason as one without a beat.
        result.reason = tr("it has no beat to start a clip on");
        result.briefReason = tr("no beat");
    }
    for (int i = 0; i < count; ++i)
        result.clips.push_back({found[i].start, found[i].end, found[i].score});
    return result;
}

ClipSuggestions ClipSuggestions::unreadable()
{
    ClipSuggestions none;
    none.reason = tr("no sound Brevallo can read");
    none.briefReason = tr("no sound");
    return none;
}

ClipSuggestions ClipSuggestions::find(const QString& path, double length, double longest)
{
    // The library gets this local's address, so both ways out stop the analysis before returning.
    AnalysisWaiter waiter;
    MediaAnalysis* analysis =
        analysis_start(QFile::encodeName(path).constData(), nullptr, &AnalysisWaiter::done, &waiter);
    if (!analysis || waiter.wait() != 0) {
        analysis_stop(analysis);
        return unreadable();
    }
    // Worked out before the stop, as it reads from the handle.
    ClipSuggestions result = of(analysis, length, longest);
    analysis_stop(analysis);
    return result;
}
