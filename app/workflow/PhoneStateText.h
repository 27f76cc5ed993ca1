#pragma once

#include "device/PhoneSession.h"
#include "device/PhoneState.h"

#include <QString>

#include <optional>

// What the window's phone line and the command line say of the phone: one wording for both.
class PhoneStateText
{
public:
    // The texts for a state; `answer` is the latest answer to the Trust button, which adds its own line.
    static QString text(PhoneState state, const QString& deviceName, std::optional<PairingAnswer> answer);
};
