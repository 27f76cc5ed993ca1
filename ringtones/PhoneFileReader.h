#pragma once

#include "device/PhoneError.h"

#include <QByteArray>
#include <QIODevice>

struct userDataIphone;

// Reads files from the phone in pieces, up to a cap of ours whatever size the phone claims, and tells a file
// that isn't there ("object not found") from one that can't be read. Call on the session's thread.
class PhoneFileReader
{
public:
    enum class Result { Done, Missing, Failed };

    // The file's bytes go to `sink`; more than `cap` bytes is a failure.
    static Result read(userDataIphone* data, const QByteArray& devicePath, qint64 cap, QIODevice* sink,
                       PhoneError::Cause cause, PhoneError* error);
    // Done when the path exists, Missing when the phone says it doesn't, Failed when the phone can't say.
    static Result probe(userDataIphone* data, const QByteArray& devicePath, PhoneError* error);
    // `cause` for an AFC failure, or Detached when the failure says the phone is gone.
    static void fail(PhoneError* error, PhoneError::Cause cause, const QString& text, int code = 0);
};
