#include "app/workflow/ConversionJob.h"

#include "app/workflow/AppLog.h"
#include "app/workflow/Musicfile.h"
#include "app/workflow/RingtoneUploader.h"
#include "media/ffmpeg.h"
#include "platform/kit/FileClaim.h"
#include "ringtones/ToneKind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <vector>

namespace {

// How long a stop waits between sending the converter its stop again: one sent before it began is lost.
constexpr int StopResendMs = 50;

} // namespace

ConversionJob::ConversionJob(QObject* parent) : QObject(parent)
{
    // A stop sent just before the converter began is lost: it goes again until the worker has ended.
    m_stopResend.setInterval(StopResendMs);
    connect(&m_stopResend, &QTimer::timeout, this, [this] {
        if (!m_running || !m_stopRequested)
            m_stopResend.stop();
        else
            doStop();
    });
}

ConversionJob::~ConversionJob()
{
    stopAndWait();
}

void ConversionJob::ripProgressfu(void* context, float seconds)
{
    // On the worker thread: the report is taken over to the job's thread.
    auto* job = static_cast<ConversionJob*>(context);
    QMetaObject::invokeMethod(
        job, [job, seconds = double(seconds), run = job->m_run.load()] { job->reportProgress(run, seconds); },
        Qt::QueuedConnection);
}

// Three decimals, and up to six for an edge snapped to a sample, which a millisecond would miss by dozens.
QString ConversionJob::timeArgument(double seconds)
{
    QString text = QString::asprintf("%.6f", seconds);
    while (text.endsWith(u'0') && text.size() - text.indexOf(u'.') > 4)
        text.chop(1);
    return text;
}

QStringList ConversionJob::conversionArguments(const Musicfile& record, const QString& outputPath,
                                               const QString& audioFilters)
{
    // The marked times to the millisecond at least: whole seconds would cut a clip the user never marked.
    const double startTime = record.startTime();
    const double length = record.endTime() - startTime;
    QStringList arguments(ArgumentCount);
    arguments[ProgramArgument] = "ffmpeg";
    arguments[OverwriteArgument] = "-y";
    arguments[NoVideoArgument] = "-vn";
    arguments[StartOption] = "-ss";
    arguments[StartArgument] = timeArgument(startTime);
    arguments[LengthOption] = "-t";
    arguments[LengthArgument] = timeArgument(length);
    arguments[InputOption] = "-i";
    arguments[SourceArgument] = record.fileName();
    arguments[OutputArgument] = outputPath;
    if (!audioFilters.isEmpty()) {
        arguments.insert(OutputArgument, audioFilters);
        arguments.insert(OutputArgument, "-af");
    }
    return arguments;
}

QString ConversionJob::candidatePath(const QString& folder, const QString& sourcePath, int attempt)
{
    const QString base = QFileInfo(sourcePath).completeBaseName();
    const QString suffix = attempt == 0 ? QStringLiteral(".m4a") : QStringLiteral("_%1.m4a").arg(attempt - 1);
    return folder + '/' + FileClaim::fitName(base, suffix);
}

QString ConversionJob::outputPathFor(const QString& folder, const QString& sourcePath)
{
    const auto taken = [](const QString& path) {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    };
    int attempt = 0;
    while (attempt + 1 < FileClaim::MaxAttempts && taken(candidatePath(folder, sourcePath, attempt)))
        ++attempt;
    return candidatePath(folder, sourcePath, attempt);
}

bool ConversionJob::start(std::shared_ptr<const Musicfile> record, const QString& folder, const QString& audioFilters)
{
    // From the start on, until its finish, the job is busy: a second start is refused even before the
    // conversion itself has begun, so two jobs never run at once.
    if (m_running || record == nullptr)
        return false;
    joinWorker();
    m_running = true;
    m_stopRequested = false;
    const int run = ++m_run;
    m_worker.reset(QThread::create([this, run, record = std::move(record), folder, audioFilters] {
        const Result result = work(*record, folder, audioFilters);
        m_isRiping = false;
        QMetaObject::invokeMethod(
            this, [this, run, result] { workerEnded(run, result); }, Qt::QueuedConnection);
    }));
    m_worker->setObjectName("conversion");
    m_worker->start();
    return true;
}

void ConversionJob::stop()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    doStop();
    m_isRiping = false;
    m_stopResend.start();
}

void ConversionJob::stopAndWait()
{
    if (m_worker == nullptr)
        return;
    m_stopRequested = true;
    m_isRiping = false;
    while (!m_worker->wait(StopResendMs))
        doStop();
    m_worker.reset();
    m_running = false;
}

void ConversionJob::joinWorker()
{
    if (m_worker == nullptr)
        return;
    m_worker->wait();
    m_worker.reset();
}

void ConversionJob::workerEnded(int run, const Result& result)
{
    // A job stopped and waited for has been finished already, even when a later one runs by now.
    if (!m_running || run != m_run)
        return;
    joinWorker();
    m_running = false;
    emit finished(result);
}

void ConversionJob::reportProgress(int run, double position)
{
    // A report that arrives after a stop must not move the bar the stop has cleared, nor one of an earlier run
    // the bar of this one; the last reports of a run that ended by itself still count.
    const double length = m_length;
    if (run != m_run || !m_running || m_stopRequested || length <= 0.0)
        return;
    emit progressed(position / length);
}

ConversionJob::Cause ConversionJob::causeOf(int converterCode, bool sourceExists)
{
    switch (converterCode) {
    case 0:
        return Cause::None;
    case -1: // the vector is ours; only a clip that ends before it starts makes it bad
    case -7:
        return Cause::EmptyClip;
    case -2:
        return sourceExists ? Cause::SourceUnreadable : Cause::SourceGone;
    case -3:
        return Cause::OutputTaken;
    case -4:
        return Cause::FolderUnwritable;
    case -8:
        return Cause::NoSound;
    case -9:
        return Cause::DiskFull;
    case -12:
        return Cause::SoundEndsEarly;
    default:
        return Cause::ConverterFailed;
    }
}

ConversionJob::Result ConversionJob::claim(const Musicfile& record, const QString& part, Result result)
{
    const QString folder = result.folder;
    const QString claimed =
        FileClaim::moveToFreeName(part, [&](int attempt) { return candidatePath(folder, record.fileName(), attempt); });
    if (!claimed.isEmpty()) {
        result.outputPath = claimed;
        return result;
    }
    const bool taken = errno == EEXIST;
    QFile::remove(part);
    qCInfo(brevalloApp) << "no name could be had for" << result.outputPath;
    result.outcome = Outcome::ConversionFailed;
    result.cause = taken ? Cause::OutputTaken : Cause::FolderUnwritable;
    return result;
}

ConversionJob::Result ConversionJob::work(const Musicfile& record, const QString& folder, const QString& audioFilters)
{
    Result result;
    result.sourcePath = record.fileName();
    result.folder = folder;
    // One level only: a folder whose parent is missing is refused, as is a file standing where it should be.
    // One that can't be written is named too, rather than letting the conversion's failure blame the clip.
    const QFileInfo folderInfo(folder);
    const bool made = folderInfo.isDir() || (!folderInfo.exists() && !folder.isEmpty() && QDir().mkdir(folder));
    if (!made || !QFileInfo(folder).isWritable()) {
        result.outcome = Outcome::FolderFailed;
        result.cause = made ? Cause::FolderUnwritable : Cause::FolderUncreatable;
        qCInfo(brevalloApp) << "output folder" << folder << (made ? "can't be written" : "can't be created");
        return result;
    }
    FileClaim::removeStaleParts(folder);
    result.outputPath = outputPathFor(folder, record.fileName());
    if (m_stopRequested) {
        result.outcome = Outcome::Stopped;
        return result;
    }
    Result converted = convert(record, folder, result.outputPath, audioFilters);
    converted.sourcePath = result.sourcePath;
    if (converted.outcome != Outcome::Success || !m_copyToPhone || m_uploader == nullptr)
        return converted;
    converted.alertTone = m_asAlertTone;
    RingtoneUploader::Sent sent;
    converted.copiedToPhone =
        m_uploader->upload(converted.outputPath, converted.alertTone ? ToneKind::AlertTone : ToneKind::Ringtone,
                           &converted.phoneError, &sent, [this] { return m_stopRequested.load(); });
    converted.nameOnPhone = sent.usedName;
    converted.reloadHeard = sent.reloadHeard;
    // A stop that reached the upload in time leaves nothing behind: neither on the phone nor here.
    if (!converted.copiedToPhone && m_stopRequested) {
        QFile::remove(converted.outputPath);
        converted.outcome = Outcome::Stopped;
        return converted;
    }
    if (!converted.copiedToPhone) {
        converted.outcome = Outcome::UploadFailed;
        qCInfo(brevalloApp) << "upload of" << converted.outputPath << "failed:" << converted.phoneError.family
                            << converted.phoneError.code << converted.phoneError.text;
    }
    return converted;
}

// The converter writes a part file of ours ("-y" only ever replaces that), which then takes the first name that
// is free at that moment: one another program or another of our conversions took meanwhile stays theirs.
ConversionJob::Result ConversionJob::convert(const Musicfile& record, const QString& folder, const QString& outputPath,
                                             const QString& audioFilters)
{
    const QString part =
        FileClaim::partPath(folder, QString::number(QRandomGenerator::global()->generate(), 16), ".m4a");
    QStringList arguments = conversionArguments(record, part, audioFilters);
    m_length = arguments[LengthArgument].toDouble();
    if (m_encoderThreads > 0) {
        arguments.insert(arguments.size() - 1, QStringLiteral("-threads"));
        arguments.insert(arguments.size() - 1, QString::number(m_encoderThreads));
    }

    // The paths among them go over in the file system's own encoding, as every path handed to the libraries.
    std::vector<QByteArray> texts;
    for (const QString& argument : arguments)
        texts.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());

    qCDebug(brevalloApp) << "converting:" << arguments;
    m_isRiping = true;
    Result result;
    result.folder = folder;
    result.outputPath = outputPath;
    result.converterCode = init(&ConversionJob::ripProgressfu, this, argv.data(), static_cast<int>(argv.size()));
    if (result.converterCode != 0)
        result.converterText = QString::fromUtf8(ffmpeg_lastErrorText());
    if (!m_stopRequested && result.converterCode == 0)
        return claim(record, part, result);
    qCInfo(brevalloApp) << "conversion ended with" << result.converterCode << result.converterText
                        << (m_stopRequested ? "after a stop" : "");
    // The converter takes its unfinished work with it; a part file it finished before the stop is ours.
    if (result.converterCode == 0)
        QFile::remove(part);
    result.outcome = m_stopRequested ? Outcome::Stopped : Outcome::ConversionFailed;
    if (result.outcome == Outcome::ConversionFailed)
        result.cause = causeOf(result.converterCode, QFileInfo::exists(record.fileName()));
    return result;
}
