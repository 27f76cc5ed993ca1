#include "media/AnalysisWaiter.h"
#include "media/analysis.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

// Analyses one file through the library as the window does and prints the time from start to done, the peak
// memory of the process, and the three suggested clips: brevallo-analysis FILE.
int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    AnalysisWaiter waiter;
    const auto start = std::chrono::steady_clock::now();
    MediaAnalysis* analysis = analysis_start(argv[1], nullptr, &AnalysisWaiter::done, &waiter);
    if (!analysis)
        return 1;
    const int result = waiter.wait();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    MediaSuggestion found[3];
    const int count = result == 0 ? analysis_suggest(analysis, 30, 40, found, 3) : result;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("analysis %.3f s, peak memory %.1f MiB, %d beats, %.1f BPM\n", seconds,
                static_cast<double>(usage.ru_maxrss) / 1024.0, analysis_beats(analysis, nullptr),
                analysis_bpm(analysis));
    for (int i = 0; i < count; ++i)
        std::printf("%d\t%.3f\t%.3f\t%.3f\n", i + 1, found[i].start, found[i].end, found[i].score);
    analysis_stop(analysis);
    return result == 0 ? 0 : 1;
}
