#include "app/cli/ConverterRingtoneMaker.h"

#include "app/workflow/ClipEffects.h"
#include "app/workflow/ConversionJob.h"
#include "app/workflow/FailureText.h"
#include "app/workflow/Musicfile.h"
#include "media/ffmpeg.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// The converter's answer when doStop() ended it.
constexpr int StoppedCode = -6;
// How often a running job asks whether the command line was interrupted.
constexpr int kStopCheckMs = 50;

RingtoneMaker::Outcome made(const ConversionJob::Result& result)
{
    RingtoneMaker::Outcome outcome = RingtoneMaker::Outcome::madeAt(result.outputPath);
    outcome.copied = result.copiedToPhone;
    outcome.sent = {result.nameOnPhone, result.reloadHeard};
    outcome.phoneError = result.phoneError;
    return outcome;
}

} // namespace

double ConverterRingtoneMaker::durationSeconds(const QString& source)
{
    return static_cast<double>(getMediaDuration(QFile::encodeName(source).constData())) / 1e6;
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
        if (progress)
            progress(std::clamp(fraction, 0.0, 1.0));
    });
    QObject::connect(&job, &ConversionJob::finished, &loop, [&](const ConversionJob::Result& finished) {
        result = finished;
        loop.quit();
    });
    // The same sound options as the window's, in the same filter chain.
    const ClipEffects effects{clip.fadeIn, clip.fadeOut, clip.evenLoudness};
    job.setEncoderThreads(clip.encoderThreads);
    // The window's own hand-off too: the job uploads from its thread, through the phone worker.
    job.setUploader(clip.uploader);
    job.setCopyToPhone(clip.uploader != nullptr);
    job.setAsAlertTone(clip.alertTone);
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, &job, [&] {
        if (clip.cancelled && clip.cancelled())
            job.stop();
    });
    if (!job.start(record, clip.folder, effects.filterChain(clip.end - clip.start)))
        return Outcome::failure(tr("the conversion could not start"));
    stopWatch.start(kStopCheckMs);
    loop.exec();

    switch (result.outcome) {
    case ConversionJob::Outcome::Success:
    case ConversionJob::Outcome::UploadFailed:
        return made(result);
    case ConversionJob::Outcome::Stopped:
        return Outcome::failure(tr("stopped"));
    case ConversionJob::Outcome::FolderFailed:
    case ConversionJob::Outcome::ConversionFailed:
        break;
    }
    // An interrupt stops the converter itself, behind the job's back.
    if (result.converterCode == StoppedCode)
        return Outcome::failure(tr("stopped"));
    // The window's own words, on one line: a terminal shows one line per file. A file without sound is said to
    // be one once, without the converter's words for the same.
    ConversionJob::Result told = result;
    if (told.cause == ConversionJob::Cause::NoSound)
        told.converterText.clear();
    QString reason = FailureText::forConversion(told).simplified();
    if (reason.endsWith('.'))
        reason.chop(1);
    return Outcome::failure(reason);
}
