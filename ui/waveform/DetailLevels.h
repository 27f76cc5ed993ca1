#pragma once

#include <optional>
#include <vector>

// The levels of one time range of a file, as computed for it: per column its lowest and highest sample (-1 to
// 1) and its RMS level (0 to 1). A value type.
struct DetailLevels {
    struct Column {
        float low;
        float high;
        float rms;
    };

    double from = 0.0;
    double to = 0.0;
    std::vector<float> lows;
    std::vector<float> highs;
    std::vector<float> rms;

    int columns() const { return static_cast<int>(lows.size()); }
    bool isEmpty() const { return lows.empty() || !(to > from); }
    // The extremes and the highest RMS of the columns that overlap `start` to `end` (seconds); nothing when
    // none does.
    std::optional<Column> over(double start, double end) const;
};
