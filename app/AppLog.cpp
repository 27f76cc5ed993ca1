/*
 * Defines the application's log category and the switch that opens its filter.
 */
#include "app/AppLog.h"

Q_LOGGING_CATEGORY(brevalloApp, "brevallo.app", QtWarningMsg)

namespace AppLog {

void enableVerboseLogging()
{
    QLoggingCategory::setFilterRules(QStringLiteral("brevallo.*=true"));
}

} // namespace AppLog
