#pragma once

#include "device/PhoneSession.h"
#include "device/PhoneState.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

enum class ToneKind;

// What the window's phone line and the command line say of the phone: one wording for both.
class PhoneStateText
{
    Q_DECLARE_TR_FUNCTIONS(PhoneStateText)

public:
    // The texts for a state; `answer` is the latest answer to the Trust button, which adds its own line.
    static QString text(PhoneState state, const QString& deviceName, std::optional<PairingAnswer> answer);
    // Where a tone just installed is found: the Settings list for its kind when the phone was told to reload
    // its list, else the restart that makes it read the list again.
    static QString whereListed(ToneKind kind, bool reloadHeard);
};
