#pragma once

#include <QLoggingCategory>

// The workflow's log. Every layer logs under "brevallo.<layer>": quiet by default, on with --verbose or with
// QT_LOGGING_RULES (which wins over --verbose, so "brevallo.media=false" still quiets one layer).
Q_DECLARE_LOGGING_CATEGORY(brevalloApp)

namespace AppLog {

// Turns on every level of every "brevallo.*" category.
void enableVerboseLogging();

} // namespace AppLog
