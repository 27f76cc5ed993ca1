#pragma once

#include "tests/emulator/PhoneState.h"
#include "tests/emulator/Wire.h"

namespace emulator::detail {

constexpr uint16_t LockdownPort = 62078;
constexpr const char* AfcServiceName = "com.apple.afc";
constexpr const char* NotificationProxyName = "com.apple.mobile.notification_proxy";

// What a phone's services need from the usbmuxd that carries them.
class ServiceHost
{
public:
    virtual ~ServiceHost() = default;
    // A port on which the phone's next connection reaches `service` (one connection per port, like lockdownd's).
    virtual uint16_t openServicePort(PhoneState& phone, const std::string& service) = 0;
    // Pulls the phone out: its connections drop and listeners get Detached.
    virtual void detachPhone(const std::string& udid) = 0;
};

// Each serves one connection until the peer goes away or the phone is detached; called on its own thread.
void serveLockdownd(Channel& channel, PhoneState& phone, ServiceHost& host);
void serveAfc(Channel& channel, PhoneState& phone, ServiceHost& host);
void serveNotificationProxy(Channel& channel, PhoneState& phone);

} // namespace emulator::detail
