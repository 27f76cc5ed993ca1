#include "SkinArtwork.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

// skingen [output folder]: writes every skin image and the application icon, default ./resources.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources");
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "skingen: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    for (const SkinArtwork::Item& item : SkinArtwork::allImages()) {
        const QString path = QDir(folder).filePath(item.fileName);
        if (!item.image.save(path, "PNG")) {
            std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
