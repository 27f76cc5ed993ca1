#pragma once

#include <QString>

// The sound options of a ringtone: fades at either end and loudness evened out to EBU R128's -16 LUFS with a
// -1 dBTP ceiling. They become one FFmpeg -af chain, the same for the converter and for "Play clip".
struct ClipEffects {
    static constexpr double MinFadeSeconds = 0.5;
    static constexpr double MaxFadeSeconds = 5.0;

    double fadeInSeconds = 0.0; // 0: off
    double fadeOutSeconds = 0.0;
    bool evenLoudness = false;

    bool isOff() const { return fadeInSeconds <= 0.0 && fadeOutSeconds <= 0.0 && !evenLoudness; }
    // The chain for a clip of `clipSeconds`, timed from the clip's start; empty when no option is on.
    QString filterChain(double clipSeconds) const;
};
