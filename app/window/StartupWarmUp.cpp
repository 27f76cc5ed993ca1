#include "app/window/StartupWarmUp.h"

#include "app/workflow/FileNameBytes.h"
#include "platform/kit/ImagePreload.h"

#include <fontconfig/fontconfig.h>
#include <pthread.h>

StartupWarmUp::StartupWarmUp() : m_thread([this] { run(); })
{
    pthread_setname_np(m_thread.native_handle(), "brevallo-warmup");
}

StartupWarmUp::~StartupWarmUp()
{
    {
        const std::lock_guard lock(m_mutex);
        m_imagesGiven = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void StartupWarmUp::preloadImages(const QStringList& names)
{
    ImagePreload::expect(names);
    {
        const std::lock_guard lock(m_mutex);
        m_imagesGiven = true;
    }
    m_wake.notify_one();
}

void StartupWarmUp::run()
{
    // Qt's font database calls FcInit too, and then finds the configuration loaded.
    FcInit();
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_imagesGiven; });
    lock.unlock();
    ImagePreload::decodeExpected();
    // Last, what ended runs left in the temporary folder: nothing waits on it.
    FileNameBytes::sweepStale();
}
