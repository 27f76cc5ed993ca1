#pragma once

#include <optional>
#include <utility>
#include <vector>

// A file's waveform as it arrives: for each of a fixed number of columns over the whole timeline, the lowest
// and highest sample (-1 to 1), or nothing yet. A value type; main thread only.
class WaveformPeaks
{
public:
    explicit WaveformPeaks(int columns = 0);

    int columns() const { return static_cast<int>(m_lows.size()); }
    bool isEmpty() const { return m_known == 0; }
    // Takes `count` columns from `first` on; columns outside the waveform are dropped.
    void merge(int first, const std::vector<float>& lows, const std::vector<float>& highs);
    // The extremes of the known columns that cover the fraction `from` to `to` (0 to 1) of the timeline.
    std::optional<std::pair<float, float>> span(double from, double to) const;

private:
    std::vector<float> m_lows;
    std::vector<float> m_highs;
    std::vector<bool> m_filled;
    int m_known = 0;
};
