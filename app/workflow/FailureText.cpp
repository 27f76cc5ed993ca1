/*
 * Turns the cause of a failed job into translated text for an alert. A failed conversion gets a
 * whole sentence chosen by the result's cause; a failed upload gets a sentence that first says the
 * ringtone was saved, with the phone's problem fitted in as its ending. Both paths then put the
 * library's own words, if any, below. Nothing is kept between calls, and the job's outcome is
 * never looked at, so the caller must pick the function that fits it: a successful result would
 * still read as a failure.
 */
#include "app/workflow/FailureText.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

using Cause = ConversionJob::Cause;

QString withDetails(const QString& text, const QString& details)
{
    // Both texts go in with one arg() call, which doesn't search what it has inserted. With two
    // chained calls, a file named "50%2.mp3" in the text would have its "%2" replaced by the
    // details.
    return details.isEmpty() ? text : QString("%1\n\n%2").arg(text, details);
}

// Never empty: a cause without a sentence of its own leaves the switch for the general one at the
// end.
QString conversionText(const ConversionJob::Result& r)
{
    // Without its folders: "/music/a/song.mp3" is shown as "song.mp3". The folder and output
    // messages give the path as the result holds it.
    const QString source = QFileInfo(r.sourcePath).fileName();
    switch (r.cause) {
    case Cause::FolderUncreatable:
        return QCoreApplication::translate(
                   "FailureText",
                   "The output folder \"%1\" can't be created: the folder it would go in is missing, or a file "
                   "has that name. Choose another folder.")
            .arg(r.folder);
    case Cause::FolderUnwritable:
        return QCoreApplication::translate("FailureText",
                                           "The output folder \"%1\" can't be written to. Choose another folder.")
            .arg(r.folder);
    case Cause::DiskFull:
        return QCoreApplication::translate(
                   "FailureText",
                   "The disk that holds the output folder \"%1\" is full. Make room on it, or choose another "
                   "folder.")
            .arg(r.folder);
    // This cause and the next share the converter's code -2: causeOf() tells them apart by whether
    // the source still exists once the conversion has failed.
    case Cause::SourceGone:
        return QCoreApplication::translate(
                   "FailureText",
                   "\"%1\" is no longer there: it was moved or deleted after it was opened. Open it again, or "
                   "choose another file.")
            .arg(source);
    case Cause::SourceUnreadable:
        return QCoreApplication::translate("FailureText",
                                           "\"%1\" can't be read any more. Check the file, or choose another one.")
            .arg(source);
    case Cause::NoSound:
        return QCoreApplication::translate(
                   "FailureText",
                   "\"%1\" holds no sound, so no ringtone can be made from it. Choose a file with sound.")
            .arg(source);
    case Cause::EmptyClip:
        return QCoreApplication::translate(
            "FailureText",
            "The ringtone could not be made from this clip. Check that the clip starts before it ends and lies "
            "within the file.");
    // The path is the name picked before the conversion, not that of the part file the converter
    // writes.
    case Cause::OutputTaken:
        return QCoreApplication::translate(
                   "FailureText",
                   "Another program put a file at \"%1\" while the ringtone was being made. That file was left "
                   "alone; make the ringtone again.")
            .arg(r.outputPath);
    case Cause::SoundEndsEarly:
        return QCoreApplication::translate(
                   "FailureText",
                   "The sound of \"%1\" ends before the clip does, so the ringtone would be shorter than the "
                   "clip; it was not made. Mark a clip that ends sooner.")
            .arg(source);
    // ConverterFailed stands for every code causeOf() doesn't know, so the converter's words below
    // the general sentence may be the only clue.
    case Cause::None:
    case Cause::ConverterFailed:
        break;
    }
    return QCoreApplication::translate("FailureText", "The ringtone could not be made from \"%1\".").arg(source);
}

} // namespace

namespace FailureText {

// A folder refused before the conversion, or a finished file that got no name, leaves
// converterText empty: the alert is then the sentence alone.
QString forConversion(const ConversionJob::Result& result)
{
    return withDetails(conversionText(result), result.converterText);
}

// Each text starts in lower case because forUpload() sets it after "but" or a colon; its own full
// stop ends the whole sentence.
QString phoneProblem(const PhoneError& error)
{
    using PhoneCause = PhoneError::Cause;
    switch (error.cause) {
    case PhoneCause::Detached:
        return QCoreApplication::translate(
            "FailureText", "the iPhone was disconnected. Connect it again and make the ringtone once more.");
    case PhoneCause::Locked:
        return QCoreApplication::translate("FailureText", "the iPhone is locked. Unlock it and try again.");
    case PhoneCause::NotTrusted:
        return QCoreApplication::translate(
            "FailureText", "the iPhone doesn't trust this computer yet. Unlock it, answer \"Trust\", and try again.");
    case PhoneCause::Busy:
        return QCoreApplication::translate(
            "FailureText", "another program is syncing with the iPhone. Wait until it has finished and try again.");
    case PhoneCause::IndexUnreadable:
        return QCoreApplication::translate(
            "FailureText", "the iPhone's list of ringtones can't be read, so Brevallo left it as it is.");
    case PhoneCause::NameRefused:
        return QCoreApplication::translate("FailureText",
                                           "the iPhone refused the ringtone's name. Rename the file and try again.");
    case PhoneCause::TransferFailed:
        return QCoreApplication::translate("FailureText", "the copy broke off. Try again.");
    case PhoneCause::Cancelled:
        return QCoreApplication::translate("FailureText",
                                           "the copy was stopped before it changed anything on the iPhone.");
    case PhoneCause::NotFound:
        return QCoreApplication::translate("FailureText", "the ringtone is no longer on the iPhone.");
    case PhoneCause::Unconfirmed:
        return QCoreApplication::translate(
            "FailureText", "the iPhone was disconnected before the copy could be checked. Connect it again and check "
                           "the phone's ringtones before making this one again.");
    // The empty string tells forUpload() to close its sentence without a colon.
    case PhoneCause::None:
        break;
    }
    return QString();
}

QString forUpload(const PhoneError& error)
{
    const QString problem = phoneProblem(error);
    // Taken first, as the sentence further down says the copy failed, which nobody knows here: the
    // ringtone may well be on the phone.
    if (error.cause == PhoneError::Cause::Unconfirmed)
        return withDetails(
            QCoreApplication::translate("FailureText",
                                        "The ringtone was saved in the output folder and sent to the iPhone, but %1")
                .arg(problem),
            error.text);
    // Locked gives "... could not be copied to the iPhone: the iPhone is locked. Unlock it and try
    // again."; None stops at "... to the iPhone."
    const QString text =
        problem.isEmpty()
            ? QCoreApplication::translate(
                  "FailureText",
                  "The ringtone was saved in the output folder, but it could not be copied to the iPhone.")
            : QCoreApplication::translate(
                  "FailureText",
                  "The ringtone was saved in the output folder, but it could not be copied to the iPhone: %1")
                  .arg(problem);
    return withDetails(text, error.text);
}

} // namespace FailureText
