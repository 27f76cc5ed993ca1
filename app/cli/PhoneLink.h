#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

enum class ToneKind;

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
    // What an upload that arrived made of the tone.
    struct Sent {
        QString usedName;         // the next free name when the phone had one like it
        bool reloadHeard = false; // the phone was told to reload its list; else it lists the tone after a restart
    };
    // True only when the tone and the phone's index that lists it as `kind` both arrived; else `reason` may say
    // why. `cancelled` true stops it at its next call to the phone, leaving the phone as it was.
    virtual bool upload(const QString& path, ToneKind kind, QString* reason, Sent* sent,
                        const std::function<bool()>& cancelled = {}) = 0;
    // The phone's ringtones, file name to entry (with "Name"); nothing when the index can't be read.
    virtual std::optional<QVariantMap> ringtones() = 0;
};
