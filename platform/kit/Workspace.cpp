/*
 * Opens URLs through a replaceable opener. It is copied under the mutex and called after release,
 * so it may itself call setOpener() without deadlock.
 */
#include "platform/kit/Workspace.h"

#include <QDesktopServices>

#include <mutex>

namespace {

std::mutex g_mutex;
Workspace::Opener g_opener;

} // namespace

bool Workspace::openURL(const QUrl& url)
{
    Opener opener;
    {
        std::lock_guard guard(g_mutex);
        opener = g_opener;
    }
    if (opener)
        return opener(url);
    return QDesktopServices::openUrl(url);
}

void Workspace::setOpener(Opener opener)
{
    std::lock_guard guard(g_mutex);
    g_opener = std::move(opener);
}
