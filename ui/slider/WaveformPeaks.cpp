/*
 * Collects the lowest and highest samples per column as they arrive in pieces, and answers range
 * queries from the columns filled so far. The three vectors share one length, so one index serves
 * them all.
 */
#include "ui/slider/WaveformPeaks.h"

#include <algorithm>
#include <cmath>

WaveformPeaks::WaveformPeaks(int columns)
    : m_lows(static_cast<size_t>(std::max(columns, 0))), m_highs(m_lows.size()), m_filled(m_lows.size())
{
}

void WaveformPeaks::merge(int first, const std::vector<float>& lows, const std::vector<float>& highs)
{
    const int count = static_cast<int>(std::min(lows.size(), highs.size()));
    for (int i = 0; i < count; ++i) {
        const int column = first + i;
        if (column < 0 || column >= columns())
            continue;
        const auto c = static_cast<size_t>(column);
        const auto k = static_cast<size_t>(i);
        m_lows[c] = std::clamp(lows[k], -1.0f, 1.0f);
        m_highs[c] = std::clamp(highs[k], -1.0f, 1.0f);
        // A column delivered twice takes the newer values but is counted once, which keeps
        // isEmpty() right.
        if (!m_filled[c])
            ++m_known;
        m_filled[c] = true;
    }
}

std::optional<std::pair<float, float>> WaveformPeaks::span(double from, double to) const
{
    const int total = columns();
    if (total == 0 || !(to > from))
        return std::nullopt;
    const int first = std::clamp(static_cast<int>(std::floor(from * total)), 0, total - 1);
    // The end is exclusive: with 10 columns, 0.25 to 0.5 gives columns 2 to 4, as column 5 starts
    // where the range ends. Clamping to `first` keeps at least one column.
    const int last = std::clamp(static_cast<int>(std::ceil(to * total)) - 1, first, total - 1);
    std::optional<std::pair<float, float>> result;
    for (int c = first; c <= last; ++c) {
        const auto i = static_cast<size_t>(c);
        if (!m_filled[i])
            continue;
        if (!result)
            result = std::pair{m_lows[i], m_highs[i]};
        result->first = std::min(result->first, m_lows[i]);
        result->second = std::max(result->second, m_highs[i]);
    }
    return result;
}
