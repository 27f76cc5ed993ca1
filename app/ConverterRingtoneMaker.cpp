/*
 * Makes one ringtone in a blocking call by running the window's asynchronous conversion job inside
 * a local event loop. make() builds a record from the clip, relays the job's progress and turns
 * its outcome into an output path or a reason, which reasonFor() words from the converter's code.
 */
#include "app/ConverterRingtoneMaker.h"

#include "app/ConversionJob.h"
#include "app/Musicfile.h"
#include "media/ffmpeg.h"

#include <QEventLoop>
#include <QFile>

#include <algorithm>
#include <memory>

double ConverterRingtoneMaker::durationSeconds(const QString& source)
{
    // The library counts in microseconds, so 2500000 comes back as 2.5.
    return static_cast<double>(getMediaDuration(QFile::encodeName(source).constData())) / 1e6;
}

QString ConverterRingtoneMaker::reasonFor(int code, const QString& libraryText)
{
    QString reason;
    switch (code) {
    case -2:
        reason = QStringLiteral("the file can't be read");
        break;
    case -3:
        reason = QStringLiteral("a file of the ringtone's name appeared meanwhile");
        break;
    case -4:
        reason = QStringLiteral("the output folder can't be written");
        break;
    case -6:
        reason = QStringLiteral("stopped");
        break;
    case -7:
        reason = QStringLiteral("the clip lies beyond the end of the file");
        break;
    case -8:
        reason = QStringLiteral("the file has no sound");
        break;
    case -9:
        reason = QStringLiteral("the disk is full");
        break;
    // Codes without a wording of their own, such as -1, end here.
    default:
        reason = QStringLiteral("the conversion failed");
        break;
    }
    // The library's own words only ever follow the reason in brackets.
    if (!libraryText.isEmpty())
        reason += QStringLiteral(" (%1)").arg(libraryText);
    return reason;
}

RingtoneMaker::Outcome ConverterRingtoneMaker::make(const Clip& clip, const Progress& progress)
{
    auto record = std::make_shared<Musicfile>(QVariantMap{{Musicfile::FileNameKey, clip.source},
                                                          {Musicfile::FileDurationKey, clip.duration},
                                                          {Musicfile::FileTitleKey, QString()}});
    record->setStartTime(clip.start);
    record->setendTime(clip.end);

    // The window's own job, waited for here: the command line has nothing else to do meanwhile.
    ConversionJob job;
    QEventLoop loop;
    ConversionJob::Result result;
    QObject::connect(&job, &ConversionJob::progressed, &loop, [&progress](double fraction) {
        // The caller may pass an empty function, and calling one would throw.
        if (progress)
            progress(std::clamp(fraction, 0.0, 1.0));
    });
    QObject::connect(&job, &ConversionJob::finished, &loop, [&](const ConversionJob::Result& finished) {
        result = finished;
        loop.quit();
    });
    // Only the finished signal ends the loop, so a job that refused to start must not reach
    // exec().
    if (!job.start(record, clip.folder))
        return {false, {}, QStringLiteral("the conversion could not start")};
    loop.exec();

    switch (result.outcome) {
    case ConversionJob::Outcome::Success:
    // A failed upload still leaves a finished file in the folder, which is what this call
    // promises.
    case ConversionJob::Outcome::UploadFailed:
        return {true, result.outputPath, {}};
    case ConversionJob::Outcome::FolderFailed:
        return {false, {}, QStringLiteral("can't write in %1").arg(clip.folder)};
    case ConversionJob::Outcome::Stopped:
        // Borrows the converter's code for a stop, so both ways of stopping read the same.
        return {false, {}, reasonFor(-6, QString())};
    case ConversionJob::Outcome::ConversionFailed:
        break;
    }
    return {false, {}, reasonFor(result.converterCode, result.converterText)};
}

void ConverterRingtoneMaker::stop()
{
    // The converter's own stop: safe from any thread, and from a signal handler.
    doStop();
}
