/*
 * Defines the logging category, with warnings as its lowest default level.
 */
#include "platform/mobiledevice/MobileDeviceLogging.h"

Q_LOGGING_CATEGORY(lcMobileDevice, "brevallo.phone.usb", QtWarningMsg)
