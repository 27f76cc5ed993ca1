#include "app/ConverterRingtoneMaker.h"

#include "app/MainWindowController.h"
#include "app/Musicfile.h"
#include "media/MediaCallbacks.h"
#include "media/ffmpeg.h"
#include "platform/kit/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

double ConverterRingtoneMaker::durationSeconds(const QString& source)
{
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
    default:
        reason = QStringLiteral("the conversion failed");
        break;
    }
    if (!libraryText.isEmpty())
        reason += QStringLiteral(" (%1)").arg(libraryText);
    return reason;
}

RingtoneMaker::Outcome ConverterRingtoneMaker::make(const Clip& clip, const Progress& progress)
{
    const QFileInfo folderInfo(clip.folder);
    const bool made = folderInfo.isDir() || (!folderInfo.exists() && QDir().mkdir(clip.folder));
    if (!made || !QFileInfo(clip.folder).isWritable())
        return {false, {}, QStringLiteral("can't write in %1").arg(clip.folder)};

    Musicfile record({{Musicfile::FileNameKey, clip.source},
                      {Musicfile::FileDurationKey, clip.duration},
                      {Musicfile::FileTitleKey, QString()}});
    record.setStartTime(clip.start);
    record.setendTime(clip.end);
    const QString outputPath = MainWindowController::outputPathFor(clip.folder, clip.source);
    const QStringList arguments = MainWindowController::conversionArguments(record, outputPath);
    const double length = arguments[6].toDouble();

    std::vector<QByteArray> texts;
    for (const QString& argument : arguments)
        texts.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());

    // The converter reports through the same callback as in the window, on this thread.
    const int owner = 0;
    NotificationCenter::defaultCenter().addObserver(
        &owner, MediaCallbacks::RipProgressCallbackNotification, nullptr, [&](const Notification& n) {
            if (progress && length > 0.0)
                progress(std::clamp(n.userInfo.value(MediaCallbacks::CurPosKey).toDouble() / length, 0.0, 1.0));
        });
    const int result = init(ripProgressfu, argv.data(), static_cast<int>(argv.size()));
    NotificationCenter::defaultCenter().removeObserver(&owner);
    if (result != 0)
        return {false, {}, reasonFor(result, QString::fromUtf8(ffmpeg_lastErrorText()))};
    return {true, outputPath, {}};
}

void ConverterRingtoneMaker::stop()
{
    doStop();
}
