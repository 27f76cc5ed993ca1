#include "SkinArtwork.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

// skingen [output folder]: writes every skin image (and its @2x twin) and the application icon, default
// ./resources.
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
    // Each image once at one pixel a point, and again as name@2x.png for screens of twice the density; the
    // icon is already drawn large.
    for (const qreal scale : {1.0, 2.0}) {
        SkinArtwork::setScale(scale);
        for (const SkinArtwork::Item& item : SkinArtwork::allImages()) {
            if (scale > 1.0 && item.fileName == QStringLiteral("brevallo.png"))
                continue;
            const QString name = scale > 1.0 ? QString(item.fileName).replace(".png", "@2x.png") : item.fileName;
            const QString path = QDir(folder).filePath(name);
            if (!item.image.save(path, "PNG")) {
                std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
