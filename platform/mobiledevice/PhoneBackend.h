#pragma once

#include "platform/mobiledevice/MobileDevice.h"

// The one table the phone functions dispatch through: libimobiledevice for real phones, or a simulated phone.
// Every method may be called from any thread.
class PhoneBackend
{
public:
    virtual ~PhoneBackend() = default;

#define BREVALLO_PHONE_FUNCTION_END = 0
#include "platform/mobiledevice/PhoneBackendFunctions.inc"
#undef BREVALLO_PHONE_FUNCTION_END
};
