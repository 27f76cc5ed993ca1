#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brevallo::media {

// Finds where a file's sound crosses zero near a time, so a cut made there starts or ends without a click.
// Decodes only the samples within reach of that time, its channels mixed to one. Used on one thread.
class ZeroCrossingScan
{
public:
    enum class Result { Found, NoneWithinReach, Unreadable };

    ZeroCrossingScan(std::string path, int64_t atUs, int64_t withinUs);

    Result run();
    // The crossing's time in microseconds from the file's start; set when run() found one.
    int64_t foundUs() const { return m_foundUs; }

    // Within `samples`, whose first is sample `first` of the file, the crossing nearest sample `at` no further
    // than `reach` samples away: of two neighbours of opposite sign, the one nearer zero; or a zero sample.
    static std::optional<int64_t> nearestCrossing(const std::vector<float>& samples, int64_t first, int64_t at,
                                                  int64_t reach);

private:
    std::string m_path;
    int64_t m_atUs;
    int64_t m_withinUs;
    int64_t m_foundUs = 0;
};

} // namespace brevallo::media
