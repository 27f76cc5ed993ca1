#pragma once

#include <QString>

#include <optional>

// Times as people type and read them: "hh:mm:ss", "mm:ss" or seconds, each with a decimal fraction on its last
// field ("1:05.25", "65.25"). The command line and the window's time fields read the same forms.
class ClockTime
{
public:
    // A thousand hours: longer than any file, short enough to stay exact in milliseconds.
    static constexpr double LongestSeconds = 1000.0 * 3600.0;

    // Seconds, or nothing for a text that is none of the forms, or past the longest time.
    static std::optional<double> parse(const QString& text);
    // "hh:mm:ss.mmm", rounded to the millisecond.
    static QString withMilliseconds(double seconds);
};
