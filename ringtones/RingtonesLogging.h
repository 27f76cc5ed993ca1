#pragma once

#include <QLoggingCategory>

// "brevallo.ringtones": the phone's ringtone index and uploads. Warnings show; debug and info messages stay
// quiet until QT_LOGGING_RULES="brevallo.ringtones.debug=true" (or --verbose) turns them on.
Q_DECLARE_LOGGING_CATEGORY(lcRingtones)
