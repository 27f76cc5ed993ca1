#include "app/AppLog.h"
#include "app/MainInterface.h"
#include "platform/mobiledevice/MobileDevice.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brevallo");

    QCommandLineParser parser;
    parser.setApplicationDescription("Makes iPhone ringtones from audio and video files.");
    parser.addHelpOption();
    const QCommandLineOption simulatedPhone(
        "simulated-phone", "Use a simulated iPhone whose files live in <dir> instead of a real phone.", "dir");
    parser.addOption(simulatedPhone);
    const QCommandLineOption verbose("verbose", "Log what Brevallo does, layer by layer, on standard error.");
    parser.addOption(verbose);
    parser.process(app);
    if (parser.isSet(verbose))
        AppLog::enableVerboseLogging();

    if (parser.isSet(simulatedPhone) && !MobileDevice::useSimulatedPhone(parser.value(simulatedPhone))) {
        std::fprintf(stderr, "brevallo: can't use %s as a simulated phone\n", qPrintable(parser.value(simulatedPhone)));
        return 1;
    }

    MainInterface interface;
    interface.mainWindow()->show();
    return QApplication::exec();
}
