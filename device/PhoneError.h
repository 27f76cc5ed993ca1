#pragma once

#include <QString>

// Why a phone operation failed, kept with the code and the family it came from (AFC, lockdownd, usbmuxd and
// the notification proxy number their errors independently), so the alert can name the cause.
struct PhoneError {
    enum class Cause {
        None,
        Detached,        // the phone went away or the connection dropped
        Locked,          // passcode lock: the phone refuses until it is unlocked
        NotTrusted,      // no pairing with this computer
        Busy,            // another program holds the phone's sync lock
        IndexUnreadable, // the ringtone index is there but can't be read or parsed
        NameRefused,     // a ringtone name or key the phone can't take
        TransferFailed,  // a file could not be sent or fetched
        Cancelled,       // the caller stopped it before it changed anything on the phone
        NotFound,        // no ringtone with that identifier, or its file, on the phone
        Unconfirmed,     // the link broke after the index was on its way: the change may have reached the phone
    };

    Cause cause = Cause::None;
    QString family; // "afc", "lockdownd", "usbmuxd", "np", or empty
    int code = 0;
    QString text; // for the log and the alert's details

    explicit operator bool() const { return cause != Cause::None; }
};
