#include "media/waveform.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Computes one file's waveform through the library as the window does and prints, in milliseconds, when the
// first columns arrived and when the last did: brevallo-waveform FILE [COLUMNS] [THREADS] [FROM TO], the whole
// file, or with FROM and TO (seconds) the detail view's range.
namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    Clock::time_point start = Clock::now();
    std::atomic<long long> firstMs{-1};
    std::atomic<int> columns{0};
    std::atomic<int> result{1};
};

long long since(const Timing& timing)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - timing.start).count();
}

void peaks(void* context, int, int count, const float*, const float*)
{
    auto* timing = static_cast<Timing*>(context);
    long long unset = -1;
    timing->firstMs.compare_exchange_strong(unset, since(*timing));
    timing->columns += count;
}

void levels(void* context, int first, int count, const float* lows, const float* highs, const float*)
{
    peaks(context, first, count, lows, highs);
}

void done(void* context, int result)
{
    static_cast<Timing*>(context)->result = result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const int columns = argc > 2 ? std::atoi(argv[2]) : 592;
    const int threads = argc > 3 ? std::atoi(argv[3]) : 0;
    Timing timing;
    MediaWaveform* waveform =
        argc > 5 ? waveform_start_range(argv[1], std::llround(std::atof(argv[4]) * 1e6),
                                        std::llround(std::atof(argv[5]) * 1e6), columns, threads, levels, done, &timing)
                 : waveform_start(argv[1], columns, 0, 0, threads, peaks, done, &timing);
    if (!waveform)
        return 1;
    while (timing.result.load() == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const long long total = since(timing);
    waveform_stop(waveform);
    std::printf("first_ms %lld total_ms %lld columns %d result %d\n", timing.firstMs.load(), total,
                timing.columns.load(), timing.result.load());
    return timing.result.load() == 0 ? 0 : 1;
}
