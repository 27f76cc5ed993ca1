// A second program for the tests: uploads `count` ringtones to the simulated phone in `phoneDir`, answering
// how many were confirmed. Two of these at once share one phone, as two programs would share an iPhone.
#include "device/PhoneSession.h"
#include "platform/kit/Sleep.h"
#include "platform/mobiledevice/MobileDevice.h"
#include "ringtones/iphoneController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <random>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString phoneDir = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);
    if (!MobileDevice::useSimulatedPhone(phoneDir))
        return 3;
    // Short, uneven lock waits, so the two programs take turns quickly.
    std::mt19937 random(static_cast<unsigned>(QCoreApplication::applicationPid()));
    Sleep::setSleeper([&](double) { QThread::msleep(1 + random() % 5); });
    std::atomic<int> mounts{0};
    PhoneSession session;
    QObject::connect(&session, &PhoneSession::deviceMounted, [&] { ++mounts; });
    iphoneController controller(session);
    controller.awakeFromNib();
    QElapsedTimer timer;
    timer.start();
    while (mounts == 0 && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QTemporaryDir local;
    int confirmed = 0;
    for (int i = 0; i < count; ++i) {
        const QString path = local.filePath(QStringLiteral("tone-%1.m4a").arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(100 + i, char('a' + i % 26))) < 0)
            return 4;
        file.close();
        // A lock another program holds answers Busy: that upload is tried again, as a user would.
        for (int attempt = 0; attempt < 50; ++attempt) {
            PhoneError error;
            if (controller.upSong(path, {}, &error)) {
                ++confirmed;
                break;
            }
            if (error.cause != PhoneError::Cause::Busy)
                break;
        }
    }
    std::printf("%d\n", confirmed);
    MobileDevice::setBackend(nullptr);
    return confirmed == count ? 0 : 1;
}
