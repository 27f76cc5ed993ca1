#include "app/workflow/AppLog.h"

#include "media/ffmpeg.h"

Q_LOGGING_CATEGORY(brevalloApp, "brevallo.app", QtWarningMsg)
Q_LOGGING_CATEGORY(brevalloMedia, "brevallo.media", QtWarningMsg)

namespace AppLog {

void routeMediaLog()
{
    // Debug level whatever FFmpeg's: its errors are details of failures the program reports in its own words.
    ffmpeg_setLogCallback([](void*, int, const char* line) { qCDebug(brevalloMedia).noquote() << line; }, nullptr);
}

void enableVerboseLogging()
{
    QLoggingCategory::setFilterRules(QStringLiteral("brevallo.*=true"));
}

} // namespace AppLog
