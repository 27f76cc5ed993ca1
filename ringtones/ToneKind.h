#pragma once

// What the phone lists a tone as: a ringtone, or an alert tone (text tones, alarms and other alerts), which its
// index marks with "Media Kind" = "tone".
enum class ToneKind { Ringtone, AlertTone };

// The longest tone of each kind the phone plays, in seconds; it ignores longer ones.
constexpr int longestPlayedSeconds(ToneKind kind)
{
    return kind == ToneKind::AlertTone ? 30 : 40;
}
