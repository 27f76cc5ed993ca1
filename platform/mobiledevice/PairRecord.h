#pragma once

#include <cstdint>
#include <string>

// The pair record usbmuxd keeps for a phone; reading it never asks the phone anything.
class PairRecord
{
public:
    // True when `data` is a property list (XML or binary) with a non-empty "HostID" text.
    static bool hasHostId(const char* data, uint32_t size);
    // usbmuxd's record for the phone, checked with hasHostId.
    static bool existsFor(const std::string& udid);
};
