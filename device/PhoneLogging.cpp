/*
 * Defines the phone's log category, with warnings as its default threshold.
 */
#include "device/PhoneLogging.h"

Q_LOGGING_CATEGORY(lcPhone, "brevallo.phone", QtWarningMsg)
