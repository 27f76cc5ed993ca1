/*
 * Turns a duration written as text into whole microseconds, with integer arithmetic throughout. A
 * colon anywhere picks the clock form; without one the text is read as seconds with an optional
 * unit. Both parsers eat digits from the front of a string_view and accept the text only when
 * nothing unexpected is left over, otherwise they return nullopt.
 */
#include "platform/media/TimeValue.h"

#include <cctype>
#include <vector>

namespace brevallo::media {
namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
// Far beyond any media length, and small enough that the sums below stay in range.
constexpr int64_t kMaxSeconds = int64_t{1} << 40;

bool isDigit(char c)
{
    // The cast is needed because std::isdigit is undefined for negative values, which a plain char
    // can hold.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Leading digits as a number; nullopt when there are none or too many.
std::optional<int64_t> takeNumber(std::string_view& text, size_t maxDigits)
{
    size_t length = 0;
    int64_t value = 0;
    while (length < text.size() && isDigit(text[length])) {
        // With 12 digits allowed the value stays below 10^12, so the sum cannot overflow.
        if (length == maxDigits)
            return std::nullopt;
        value = value * 10 + (text[length] - '0');
        ++length;
    }
    if (length == 0)
        return std::nullopt;
    // Only success consumes text; after nullopt the caller's view is unchanged.
    text.remove_prefix(length);
    return value;
}

// ".ddd" as microseconds; digits past the sixth are dropped, as FFmpeg does.
std::optional<int64_t> takeFraction(std::string_view& text)
{
    if (text.empty() || text.front() != '.')
        return 0;
    text.remove_prefix(1);
    int64_t micros = 0;
    size_t digits = 0;
    while (!text.empty() && isDigit(text.front())) {
        if (digits < 6) {
            micros = micros * 10 + (text.front() - '0');
            ++digits;
        }
        text.remove_prefix(1);
    }
    // A dot with no digit after it is malformed, whereas no dot at all is a fraction of zero.
    if (digits == 0)
        return std::nullopt;
    // Pads to six places: ".5" leaves 5 after one digit and becomes 500000.
    for (; digits < 6; ++digits)
        micros *= 10;
    return micros;
}

std::optional<int64_t> parseClock(std::string_view text)
{
    std::vector<int64_t> fields;
    for (;;) {
        const auto field = takeNumber(text, fields.empty() ? 12 : 2);
        if (!field)
            return std::nullopt;
        fields.push_back(*field);
        if (text.empty() || text.front() != ':')
            break;
        text.remove_prefix(1);
    }
    if (fields.size() < 2 || fields.size() > 3)
        return std::nullopt;
    const auto fraction = takeFraction(text);
    if (!fraction || !text.empty())
        return std::nullopt;
    const int64_t seconds = fields.back();
    const int64_t minutes = fields[fields.size() - 2];
    const int64_t hours = fields.size() == 3 ? fields[0] : 0;
    // Bounding the hours here keeps the product below within int64_t.
    if (seconds > 59 || minutes > 59 || hours * 3600 > kMaxSeconds)
        return std::nullopt;
    return ((hours * 60 + minutes) * 60 + seconds) * kMicrosPerSecond + *fraction;
}

std::optional<int64_t> parseSeconds(std::string_view text)
{
    const auto whole = takeNumber(text, 12);
    if (!whole || *whole > kMaxSeconds)
        return std::nullopt;
    const auto fraction = takeFraction(text);
    if (!fraction)
        return std::nullopt;
    // The number is first taken as seconds whatever its unit, and the unit then divides it down:
    // "1500ms" is 1500000000 here and returns 1500000, "1500us" returns 1500. Anything finer than
    // a microsecond is cut off.
    const int64_t micros = *whole * kMicrosPerSecond + *fraction;
    if (text.empty() || text == "s")
        return micros;
    if (text == "ms")
        return micros / 1000;
    if (text == "us")
        return micros / kMicrosPerSecond;
    return std::nullopt;
}

} // namespace

std::optional<int64_t> TimeValue::parseUs(std::string_view text)
{
    if (text.find(':') != std::string_view::npos)
        return parseClock(text);
    return parseSeconds(text);
}

} // namespace brevallo::media
