#pragma once

#include "app/workflow/RingtoneUploader.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// The attached iPhone, as the command line uses it. GUI (main) thread only.
class PhoneLink
{
public:
    virtual ~PhoneLink() = default;
    // True once a phone is attached and ready, false when none is within the time.
    virtual bool waitForPhone(int timeoutMs) = 0;
    // After a wait that failed: why a phone that is attached can't be used (locked, not trusted), as the
    // window's status line says it; empty when none is attached at all.
    virtual QString notReadyReason() const = 0;
    // Where tones go to the phone: handed to the conversion jobs, which upload from their threads as the
    // window's do, and used for files installed as they are. Any thread.
    virtual RingtoneUploader& uploader() = 0;
    // The phone's ringtones, file name to entry (with "Name"); nothing when the index can't be read.
    virtual std::optional<QVariantMap> ringtones() = 0;
};
