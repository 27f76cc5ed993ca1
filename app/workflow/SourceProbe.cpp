/*
 * Asks the media library about a file on a worker thread and words the outcome for the user.
 * probe() holds its caller in a nested event loop until the answer is in. refusal() then judges
 * the Result by its code and length alone; aacInMp4 is for callers that need that format.
 */
#include "app/workflow/SourceProbe.h"

#include "media/ffmpeg.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <memory>

SourceProbe::Result SourceProbe::probe(const QString& path)
{
    Result result;
    const QByteArray name = QFile::encodeName(path);
    // The thread writes into this frame's `result`, so wait() has to come before the return.
    std::unique_ptr<QThread> thread(QThread::create([&result, name] {
        MediaInfo info{0, 0, 0};
        result.code = getMediaInfo(name.constData(), TimeLimitMs, &info);
        result.durationUs = info.durationUs;
        result.aacInMp4 = info.aacInMp4 != 0;
    }));
    thread->setObjectName("probe");
    QEventLoop loop;
    // finished() comes from the other thread, so quit() is queued to this one and still ends the
    // loop when the probe finishes between the isFinished() check and exec().
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // The library keeps its own time limit, so this loop always ends.
    if (!thread->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    return result;
}

QString SourceProbe::refusal(const Result& result, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    switch (result.code) {
    case 0:
        // A length left at 0 is refused here too.
        if (result.durationUs < 1000000)
            return tr("\"%1\" can't be used: it is shorter than one second. Please choose another file.").arg(name);
        return QString();
    case -8:
        return tr("\"%1\" holds no sound, so no ringtone can be made from it. Please choose another file.").arg(name);
    case -10:
        return tr("\"%1\" can't be used: it isn't a regular file (it is a pipe, a device or a folder).").arg(name);
    case -11:
        return tr("\"%1\" can't be used: it took too long to open. It may be damaged, or on a drive that "
                  "doesn't answer.")
            .arg(name);
    default:
        return tr("\"%1\" can't be used: it can't be read as a sound or video file. Please choose another "
                  "file.")
            .arg(name);
    }
}
