#pragma once

#include <QLoggingCategory>

// "brevallo.phone.usb": usbmuxd, lockdown, AFC and the simulated phone, below the session layer's
// "brevallo.phone". Warnings show; QT_LOGGING_RULES="brevallo.phone*.debug=true" (or --verbose) shows the rest.
Q_DECLARE_LOGGING_CATEGORY(lcMobileDevice)
