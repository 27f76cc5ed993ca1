#pragma once

#include <QMetaType>

// What the window can say about the phone: none attached; attached but not trusted by this computer (no pair
// record, or the phone refuses it); a pairing request the user has not answered yet, or declined; locked with
// a passcode; ready for ringtones.
enum class PhoneState { NoPhone, NeedsTrust, PairingPending, PairingDeclined, Locked, Ready };

Q_DECLARE_METATYPE(PhoneState)
