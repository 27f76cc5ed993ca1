#pragma once

#include <libimobiledevice/afc.h>
#include <libimobiledevice/libimobiledevice.h>
#include <libimobiledevice/lockdown.h>
#include <libimobiledevice/notification_proxy.h>

// The libimobiledevice functions the backend calls, as found in the library PhoneLibrary opened.
struct PhoneEntryPoints {
#define BREVALLO_PHONE_ENTRY(name) decltype(&::name) name = nullptr;
#include "platform/mobiledevice/PhoneEntryPoints.inc"
#undef BREVALLO_PHONE_ENTRY
};
