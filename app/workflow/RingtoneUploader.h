#pragma once

#include "device/PhoneError.h"

#include <QString>

#include <functional>

enum class ToneKind;

// Where a conversion job hands its finished file. The job calls upload() on its worker thread and waits for
// the answer, so an implementation may pass the work on to a thread of its own (the phone's) and block.
class RingtoneUploader
{
public:
    virtual ~RingtoneUploader() = default;
    // What an upload that arrived made of the tone.
    struct Sent {
        QString usedName;         // the next free name when the phone had one like it
        bool reloadHeard = false; // the phone was told to reload its list; else it lists the tone after a restart
    };
    // True once the tone and the index entry that lists it as `kind` are on the phone; otherwise `error` says
    // why. `cancelled` true stops the upload at its next call to the phone, leaving the phone as it was.
    virtual bool upload(const QString& path, ToneKind kind, PhoneError* error, Sent* sent,
                        const std::function<bool()>& cancelled) = 0;
};
