/*
 * Defines the log category that the ringtone code's warnings go to.
 */
#include "ringtones/RingtonesLogging.h"

Q_LOGGING_CATEGORY(lcRingtones, "brevallo.ringtones", QtWarningMsg)
