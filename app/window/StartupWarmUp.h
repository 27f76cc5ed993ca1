#pragma once

#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// The window's start needs two slow things that need nothing from the window: fontconfig's configuration (read
// from some hundred files on the first font asked for) and the skin's large images, decoded. One thread does both
// while main() makes the application and the widgets; what the GUI thread asks for first, it waits for rather
// than doing twice. Last it sweeps what ended runs left in the temporary folder, which nothing waits on.
class StartupWarmUp
{
public:
    // Starts on the font configuration at once: it needs no application object.
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    // Once the application exists: the resource images to decode next (see ImagePreload).
    void preloadImages(const QStringList& names);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_imagesGiven = false; // guarded by m_mutex
    std::thread m_thread;       // "brevallo-warmup": fonts, then the images; joined by the destructor
};
