#pragma once

#include <QLoggingCategory>

// "brevallo.phone": the session, file transfer and sync lock. Warnings show; debug and info messages stay
// quiet until QT_LOGGING_RULES="brevallo.phone.debug=true" (or --verbose) turns them on.
Q_DECLARE_LOGGING_CATEGORY(lcPhone)
