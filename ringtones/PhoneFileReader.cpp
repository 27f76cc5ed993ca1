/*
 * Copies a phone file over AFC into a QIODevice piece by piece under a size cap, or just asks
 * whether a path exists. Both calls need a live AFC connection and tell a missing file apart from
 * a failure: Missing is neither logged nor written to the error, while each failure goes through
 * fail(). A file once opened is closed on every way out.
 */
#include "ringtones/PhoneFileReader.h"

#include "device/PhoneSession.h"
#include "ringtones/RingtonesLogging.h"

#include <vector>

namespace {

constexpr int kObjectNotFound = 8; // AFC's "object not found"
constexpr int kNotConnected = 11;  // AFC's "service not connected": the phone went away
constexpr qint64 kPiece = 256 * 1024;
constexpr uint64_t kModeRead = 1;

bool usable(userDataIphone* data)
{
    return data != nullptr && data->afcConnection != nullptr;
}

} // namespace

void PhoneFileReader::fail(PhoneError* error, PhoneError::Cause cause, const QString& text, int code)
{
    // Logged even when the caller passes no error to fill. A code of 0 means the failure didn't
    // come from AFC, so the family stays empty.
    qCWarning(lcRingtones).noquote() << (code != 0 ? QStringLiteral("%1 (afc %2)").arg(text).arg(code) : text);
    if (error == nullptr)
        return;
    // A lost connection outranks the caller's cause, whatever step it interrupts.
    error->cause = code == kNotConnected ? PhoneError::Cause::Detached : cause;
    error->family = code != 0 ? QStringLiteral("afc") : QString();
    error->code = code;
    error->text = text;
}

// The sink may already hold part of the file when this returns Failed; only Done means it has the
// whole of it.
PhoneFileReader::Result PhoneFileReader::read(userDataIphone* data, const QByteArray& devicePath, qint64 cap,
                                              QIODevice* sink, PhoneError::Cause cause, PhoneError* error)
{
    if (!usable(data)) {
        fail(error, PhoneError::Cause::Detached, QStringLiteral("no phone is attached"));
        return Result::Failed;
    }
    const QString path = QString::fromUtf8(devicePath);
    afc_file_ref ref = 0;
    const int opened = AFCFileRefOpen(data->afcConnection, devicePath.constData(), kModeRead, &ref);
    if (opened == kObjectNotFound)
        return Result::Missing;
    if (opened != 0) {
        fail(error, cause, QStringLiteral("%1 can't be opened").arg(path), opened);
        return Result::Failed;
    }
    std::vector<char> piece(static_cast<size_t>(kPiece));
    qint64 total = 0;
    // With a cap of 10, the first request is for 11 bytes. A 12-byte file fills it and is refused
    // before anything is written; a 10-byte one gives 10, then 0 for a request of 1, and is done.
    // The request never falls to 0, so a length of 0 means the end of the file.
    for (;;) {
        // One byte past the cap is enough to know the file is too large.
        uint32_t length = static_cast<uint32_t>(std::min(kPiece, cap + 1 - total));
        const int result = AFCFileRefRead(data->afcConnection, ref, piece.data(), &length);
        if (result != 0) {
            // The close's own result is dropped, as the read error is the one to report.
            AFCFileRefClose(data->afcConnection, ref);
            fail(error, cause, QStringLiteral("%1 can't be read").arg(path), result);
            return Result::Failed;
        }
        if (length == 0)
            break;
        total += length;
        if (total > cap) {
            AFCFileRefClose(data->afcConnection, ref);
            fail(error, cause, QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(cap));
            return Result::Failed;
        }
        if (sink->write(piece.data(), length) != qint64(length)) {
            AFCFileRefClose(data->afcConnection, ref);
            // The fault lies on this computer, so the caller's cause isn't used and there is no
            // AFC code.
            fail(error, PhoneError::Cause::TransferFailed, QStringLiteral("%1 can't be stored here").arg(path));
            return Result::Failed;
        }
    }
    // Here the result counts: a failed close makes the read Failed though every byte has reached
    // the sink.
    const int closed = AFCFileRefClose(data->afcConnection, ref);
    if (closed != 0) {
        fail(error, cause, QStringLiteral("%1 can't be closed").arg(path), closed);
        return Result::Failed;
    }
    return Result::Done;
}

PhoneFileReader::Result PhoneFileReader::probe(userDataIphone* data, const QByteArray& devicePath, PhoneError* error)
{
    if (!usable(data)) {
        fail(error, PhoneError::Cause::Detached, QStringLiteral("no phone is attached"));
        return Result::Failed;
    }
    afc_dictionary* info = nullptr;
    const int result = AFCFileInfoOpen(data->afcConnection, devicePath.constData(), &info);
    if (result == kObjectNotFound)
        return Result::Missing;
    if (result != 0) {
        fail(error, PhoneError::Cause::TransferFailed,
             QStringLiteral("%1 can't be looked up").arg(QString::fromUtf8(devicePath)), result);
        return Result::Failed;
    }
    // Only existence was asked for, so the details are released unread.
    AFCKeyValueClose(info);
    return Result::Done;
}
