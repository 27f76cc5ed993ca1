#pragma once

#include "device/PhoneError.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>

class Musicfile;
class QThread;
class RingtoneUploader;

// One ringtone conversion at a time: the converter's argument vector from a clip record, the conversion and,
// when asked, the hand-off of the finished file to the phone. The object lives on the thread that made it
// (the GUI thread in the window, the main thread of a command line) and needs that thread's event loop; the
// conversion and the upload run on a worker thread the job owns and joins. Signals come on the job's thread.
class ConversionJob : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Success, Stopped, FolderFailed, ConversionFailed, UploadFailed };

    // Why the folder or the conversion failed.
    enum class Cause {
        None,
        FolderUncreatable, // missing parent, or a file standing at its place
        FolderUnwritable,
        DiskFull,
        SourceGone,       // moved or deleted after it was opened
        SourceUnreadable, // there, but it can't be read
        NoSound,
        EmptyClip,      // the clip holds nothing: it ends before it starts, or lies past the end
        OutputTaken,    // another program put a file at the output name meanwhile
        SoundEndsEarly, // the file's sound stops before the clip's end: the ringtone would be short
        ConverterFailed,
    };

    struct Result {
        Outcome outcome = Outcome::Success;
        Cause cause = Cause::None;
        QString sourcePath;
        QString folder;        // the output folder the job was given
        QString outputPath;    // the file the conversion wrote (the name it really got), or would have written
        int converterCode = 0; // the converter's result: 0, or one of its negative codes
        QString converterText; // the converter's own words for a failure
        PhoneError phoneError; // why the upload failed
        bool copiedToPhone = false;
        QString nameOnPhone;      // the name the phone gave the ringtone: the file's, or the next free one
        bool alertTone = false;   // it went to the phone as an alert tone
        bool reloadHeard = false; // the phone was told to reload its list; else it lists the tone after a restart
    };

    // Where each text stands in the converter's argument vector.
    enum Argument {
        ProgramArgument,
        OverwriteArgument,
        NoVideoArgument,
        StartOption,
        StartArgument,
        LengthOption,
        LengthArgument,
        InputOption,
        SourceArgument,
        OutputArgument,
        ArgumentCount
    };

    explicit ConversionJob(QObject* parent = nullptr);
    // Stops a running job and joins its thread; finished() is not emitted then.
    ~ConversionJob() override;

    // The converter's texts for the record's clip, writing to `outputPath`: the marked start and length to the
    // millisecond, or to the microsecond when they need it, and "-af" `audioFilters` before the output when there are
    // any (ten texts without).
    static QStringList conversionArguments(const Musicfile& record, const QString& outputPath,
                                           const QString& audioFilters = QString());
    // Seconds with three decimals, or up to six when the time needs them.
    static QString timeArgument(double seconds);
    // F/B.m4a, or the first of F/B_0.m4a, F/B_1.m4a, ... that doesn't exist yet; B is cut to fit a file name.
    static QString outputPathFor(const QString& folder, const QString& sourcePath);
    // The attempt-th of those names: 0 for F/B.m4a, 1 for F/B_0.m4a, ...
    static QString candidatePath(const QString& folder, const QString& sourcePath, int attempt);
    // The cause behind one of the converter's codes; an unreadable source is told apart by whether it is there.
    static Cause causeOf(int converterCode, bool sourceExists);

    // Not owned; it must outlive the job. Without one nothing goes to the phone.
    void setUploader(RingtoneUploader* uploader) { m_uploader = uploader; }

    // Cores the encoding of the next job may use; 0 (the default) for every usable one.
    void setEncoderThreads(int threads) { m_encoderThreads = threads; }
    // From start() until finished().
    bool isRunning() const { return m_running; }
    // While the converter itself runs, until it ends or is stopped.
    bool isRiping() const { return m_isRiping; }

public slots:
    // Starts converting the record's clip into `folder`; false when a job runs already. The record is
    // shared with the worker thread, which only reads it.
    bool start(std::shared_ptr<const Musicfile> record, const QString& folder, const QString& audioFilters = QString());
    // Whether the finished file goes to the phone; read when the conversion ends, so it may change meanwhile.
    void setCopyToPhone(bool copy) { m_copyToPhone = copy; }
    // Whether the copy goes as an alert tone rather than a ringtone; read when the upload starts.
    void setAsAlertTone(bool alertTone) { m_asAlertTone = alertTone; }
    // The converter stops soon; the job then ends as Stopped, without the upload.
    void stop();
    // stop(), returning once the worker thread has ended and cleaned up after itself.
    void stopAndWait();

signals:
    // Seconds of output done over the length the converter was asked for; not limited to 0..1.
    void progressed(double fraction);
    void finished(const ConversionJob::Result& result);

private:
    // The converter's progress callback; `context` is the job.
    static void ripProgressfu(void* context, float seconds);
    Result work(const Musicfile& record, const QString& folder, const QString& audioFilters);
    Result convert(const Musicfile& record, const QString& folder, const QString& outputPath,
                   const QString& audioFilters);
    // The finished part file takes the first free name; the result names it, or says why none could be had.
    Result claim(const Musicfile& record, const QString& part, Result result);
    void reportProgress(int run, double position);
    void workerEnded(int run, const Result& result);
    void joinWorker();

    RingtoneUploader* m_uploader = nullptr;
    std::unique_ptr<QThread> m_worker;
    QTimer m_stopResend;
    bool m_running = false; // the job's thread only
    // Set by the worker before the conversion, cleared by it after and by a stop; read on both threads.
    std::atomic<bool> m_isRiping = false;
    // Set by a stop, read by the worker.
    std::atomic<bool> m_stopRequested = false;
    std::atomic<bool> m_copyToPhone = false;
    std::atomic<bool> m_asAlertTone = false;
    // Counts the jobs started, so a report tells which one it belongs to: written by the job's thread before
    // the worker starts, read by the worker.
    std::atomic<int> m_run = 0;
    // The length the converter was asked for, in seconds: written by the worker before it starts converting.
    std::atomic<double> m_length = 0.0;
    std::atomic<int> m_encoderThreads = 0;
};
