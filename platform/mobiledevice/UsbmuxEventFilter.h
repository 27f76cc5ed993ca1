#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

// Turns usbmuxd's events into attach and detach announcements: a phone reachable over USB and Wi-Fi at once is
// one phone, announced when its first connection appears and gone when its last one does; losing one of its
// connections, or a PAIRED event (the user tapped Trust), announces it again so its attach sequence runs once
// more over what remains. GUI thread only.
class UsbmuxEventFilter
{
public:
    enum class Outcome { None, Attached, Detached };
    // Event codes as libusbmuxd gives them.
    static constexpr int Add = 1;
    static constexpr int Remove = 2;
    static constexpr int Paired = 3;

    // `udid` may be empty for a removal; the usbmuxd handle tells the phone then. On return it names the phone.
    Outcome onEvent(int event, uint32_t muxHandle, std::string& udid);

private:
    std::map<uint32_t, std::string> m_udidByHandle;
    std::map<std::string, std::set<uint32_t>> m_handlesByUdid;
};
