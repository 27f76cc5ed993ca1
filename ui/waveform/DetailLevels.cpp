/*
 * Condenses the columns that a time range touches into one, so levels computed at one scale can be
 * drawn at another. The three vectors must be equally long, as only lows is counted.
 */
#include "ui/waveform/DetailLevels.h"

#include <algorithm>
#include <cmath>

std::optional<DetailLevels::Column> DetailLevels::over(double start, double end) const
{
    if (isEmpty() || end <= from || start >= to || !(end > start))
        return std::nullopt;
    const int total = columns();
    const double perColumn = (to - from) / total;
    // With eight columns over 0 to 8 s, a range of 2.5 to 5 s takes columns 2 to 4.
    const int first = std::clamp(static_cast<int>(std::floor((start - from) / perColumn)), 0, total - 1);
    // A column the range only touches at its far edge is not in it.
    const int last = std::clamp(static_cast<int>(std::ceil((end - from) / perColumn)) - 1, first, total - 1);
    Column column{lows[static_cast<size_t>(first)], highs[static_cast<size_t>(first)], rms[static_cast<size_t>(first)]};
    for (int c = first + 1; c <= last; ++c) {
        const auto i = static_cast<size_t>(c);
        column.low = std::min(column.low, lows[i]);
        column.high = std::max(column.high, highs[i]);
        column.rms = std::max(column.rms, rms[i]);
    }
    return column;
}
