#pragma once

#include "device/PhoneError.h"

#include <QString>

#include <functional>

// Where a conversion job hands its finished file. The job calls upload() on its worker thread and waits for
// the answer, so an implementation may pass the work on to a thread of its own (the phone's) and block.
class RingtoneUploader
{
public:
    virtual ~RingtoneUploader() = default;
    // True once the ringtone and the index entry that lists it are on the phone, under `usedName` (the next
    // free name when the phone had one like it); otherwise `error` says why. `cancelled` true stops the upload
    // at its next call to the phone, leaving the phone as it was.
    virtual bool upload(const QString& path, PhoneError* error, QString* usedName,
                        const std::function<bool()>& cancelled) = 0;
};
