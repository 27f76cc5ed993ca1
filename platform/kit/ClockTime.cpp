/*
 * Reads typed times into seconds with one regular expression plus range checks, and prints seconds
 * in a fixed clock form.
 */
#include "platform/kit/ClockTime.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

std::optional<double> ClockTime::parse(const QString& text)
{
    // The groups are hours, minutes, seconds and fraction digits; hours can match only together
    // with minutes.
    static const QRegularExpression form(QStringLiteral(R"(^(?:(?:(\d{1,4}):)?([0-5]?\d):)?(\d+)(?:\.(\d+))?$)"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const bool hasColon = !match.captured(2).isEmpty();
    const QString secondsField = match.captured(3);
    // After a colon the seconds are a clock's: 00 to 59.
    if (hasColon && (secondsField.size() > 2 || secondsField.toInt() > 59))
        return std::nullopt;
    if (!hasColon && secondsField.size() > 9)
        return std::nullopt;
    // Groups that didn't match are empty and count as 0, so "1:05.25" gives 0 + 60 + 5 here and
    // 65.25 with the fraction.
    const double whole =
        match.captured(1).toDouble() * 3600.0 + match.captured(2).toDouble() * 60.0 + secondsField.toDouble();
    const QString fraction = match.captured(4);
    const double seconds = whole + (fraction.isEmpty() ? 0.0 : ("0." + fraction).toDouble());
    if (!std::isfinite(seconds) || seconds > LongestSeconds)
        return std::nullopt;
    return seconds;
}

QString ClockTime::withMilliseconds(double seconds)
{
    // Rounding the total before splitting it lets a carry reach the higher fields: 59.9996 becomes
    // 60000 ms and prints as 00:01:00.000.
    const auto millis = static_cast<qint64>(std::llround(std::clamp(seconds, 0.0, LongestSeconds) * 1000.0));
    const qint64 whole = millis / 1000;
    return QString::asprintf("%02lld:%02lld:%02lld.%03lld", static_cast<long long>(whole / 3600),
                             static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60),
                             static_cast<long long>(millis % 1000));
}
