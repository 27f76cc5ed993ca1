#pragma once

#include <QMetaType>

// What the window can say about the phone: none attached; attached but not trusted by this computer (no pair
// record, or the phone refuses it); a pairing request the user has not answered yet, or declined; locked with
// a passcode; ready for ringtones; attached, but the library that talks to phones can't be opened.
enum class PhoneState { NoPhone, NeedsTrust, PairingPending, PairingDeclined, Locked, Ready, LibraryMissing };

Q_DECLARE_METATYPE(PhoneState)
