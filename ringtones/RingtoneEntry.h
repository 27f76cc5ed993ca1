#pragma once

#include "ringtones/ToneKind.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

// One entry of the phone's ringtone index, as one row of a listing: its file name, every key it holds, and the
// identity that tells it from an entry whose key reads the same (a duplicate key, or one that isn't UTF-8).
class RingtoneEntry
{
public:
    QString fileName;
    // The key exactly as the index stores it, with its place among keys stored alike; pass it back to act on
    // this entry alone.
    QByteArray key;
    QVariantMap values;

    // Each empty or nullopt when the entry doesn't hold it as the phone reads it.
    QString guid() const;
    QString name() const;
    ToneKind kind() const;
    std::optional<qint64> totalTimeMs() const;
    // The phone takes an entry only when its "GUID" and "Name" are strings.
    bool phoneLists() const;
};
