#include "app/window/DetailWaveformLoader.h"
#include "media/ffmpeg.h"
#include "ui/waveform/WaveformPanel.h"
#include "ui/waveform/WaveformView.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

// Zooms the detail view in and out across a file as a user would, with the window's loader behind it, and prints
// in milliseconds how long each step held the GUI thread (the step and a full repaint) and how long its levels
// took to arrive: brevallo-zoom-step FILE [STEPS].
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const int steps = argc > 2 ? std::atoi(argv[2]) : 40;
    const double seconds = static_cast<double>(getMediaDuration(argv[1])) / 1e6;
    if (!(seconds > 0.0))
        return 1;
    WaveformPanel panel;
    panel.resize(600, 160);
    panel.show();
    DetailWaveformLoader loader;
    WaveformView& view = panel.view();
    QObject::connect(&view, &WaveformView::levelsWanted, &loader, &DetailWaveformLoader::request);
    bool arrived = false;
    QObject::connect(&loader, &DetailWaveformLoader::levelsArrived, &view, [&](const DetailLevels& levels) {
        view.setLevels(levels);
        arrived = levels.from == view.viewStart() && levels.to == view.viewEnd();
    });
    loader.setFile(QString::fromLocal8Bit(argv[1]));
    view.setDuration(seconds);

    std::vector<double> held;
    std::vector<double> waited;
    for (int i = 0; i < steps; ++i) {
        // Down to 10 s across the view, then a step in or out, somewhere else in the file each time.
        const double at = seconds * ((i * 7919) % 1000) / 1000.0;
        QElapsedTimer timer;
        timer.start();
        arrived = false;
        if (i % 2 == 0)
            view.showRange(at, at + 10.0);
        else
            view.zoomBy(i % 4 == 1 ? 1.5 : 1.0 / 1.5, at);
        view.repaint();
        held.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        while (!arrived && timer.elapsed() < 10000)
            app.processEvents(QEventLoop::WaitForMoreEvents, 5);
        waited.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(held.begin(), held.end());
    std::sort(waited.begin(), waited.end());
    std::printf("steps %d held_median_ms %.2f held_max_ms %.2f levels_median_ms %.1f levels_max_ms %.1f\n", steps,
                held[held.size() / 2], held.back(), waited[waited.size() / 2], waited.back());
    return 0;
}
