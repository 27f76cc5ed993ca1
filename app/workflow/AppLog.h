#pragma once

#include <QLoggingCategory>

// The workflow's log. Every layer logs under "brevallo.<layer>": quiet by default, on with --verbose or with
// QT_LOGGING_RULES (which wins over --verbose, so "brevallo.media=false" still quiets one layer).
Q_DECLARE_LOGGING_CATEGORY(brevalloApp)
// FFmpeg's own lines ("[mp3 @ 0x...] Failed to read frame size"), shown only with --verbose.
Q_DECLARE_LOGGING_CATEGORY(brevalloMedia)

namespace AppLog {

// Turns on every level of every "brevallo.*" category.
void enableVerboseLogging();
// FFmpeg's log goes to brevallo.media instead of straight to standard error. Once, at start-up.
void routeMediaLog();

} // namespace AppLog
