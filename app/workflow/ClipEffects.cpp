#include "app/workflow/ClipEffects.h"

#include <QStringList>

#include <algorithm>

QString ClipEffects::filterChain(double clipSeconds) const
{
    if (isOff() || !(clipSeconds > 0.0))
        return QString();
    QStringList filters;
    // Loudness first: evened out after the fades, its gain would lift the quiet ends back up.
    if (evenLoudness)
        filters << "loudnorm=I=-16:TP=-1:LRA=11";
    // A quadratic curve: a linear one leaves the last moments of a short fade clearly audible.
    if (fadeInSeconds > 0.0)
        filters << QString::asprintf("afade=t=in:st=0:d=%.3f:curve=qua", std::min(fadeInSeconds, clipSeconds));
    if (fadeOutSeconds > 0.0) {
        const double length = std::min(fadeOutSeconds, clipSeconds);
        filters << QString::asprintf("afade=t=out:st=%.3f:d=%.3f:curve=qua", clipSeconds - length, length);
    }
    return filters.join(',');
}
