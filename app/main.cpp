#include "app/cli/CommandLine.h"
#include "app/cli/CommandLineRunner.h"
#include "app/window/AppStyle.h"
#include "app/window/MainInterface.h"
#include "app/window/MainWindowController.h"
#include "app/window/StartupWarmUp.h"
#include "app/workflow/AppLog.h"
#include "app/workflow/FileNameBytes.h"
#include "app/workflow/Translations.h"
#include "platform/mobiledevice/MobileDevice.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    FileNameBytes names;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << names.usable(argv[i]);
    const CommandLineRequest request = CommandLine::parse(arguments);
    AppLog::routeMediaLog();
    if (request.verbose)
        AppLog::enableVerboseLogging();
    // Scripts and help need no display: they run before any window system is touched.
    if (CommandLineRunner::runsWithoutWindow(request)) {
        FileNameBytes::sweepStale();
        return CommandLineRunner::runMain(argc, argv, arguments, names);
    }

    StartupWarmUp warmUp;
    QApplication app(argc, argv);
    warmUp.preloadImages(MainInterface::largeSkinImages());
    Translations::install();
    QApplication::setApplicationName("Brevallo");
    // Desktops find the entry, icon and "Open with" by this name (Wayland's app id, X11's startup match).
    QGuiApplication::setDesktopFileName("brevallo");
    AppStyle::apply(app);

    if (!request.simulatedPhone.isEmpty() && !MobileDevice::useSimulatedPhone(request.simulatedPhone)) {
        const QString refusal = CommandLineRunner::tr("can't use %1 as a simulated phone").arg(request.simulatedPhone);
        std::fprintf(stderr, "brevallo: %s\n", qPrintable(refusal));
        return 1;
    }

    MainInterface interface;
    interface.mainWindow()->show();
    // "Open with" and `brevallo FILE` hand over one file; the window takes the first once it can read it.
    if (!request.files.isEmpty())
        interface.openWhenReady(request.files.first());
    return QApplication::exec();
}
