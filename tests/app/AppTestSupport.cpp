#include "tests/app/AppTestSupport.h"

#include "platform/kit/Application.h"
#include "platform/kit/Sleep.h"
#include "platform/kit/Workspace.h"
#include "platform/mobiledevice/MobileDevice.h"
#include "tests/support/FaultyPhone.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

std::optional<QStringList> ScriptedPanels::runOpenPanel(const OpenPanelOptions& options)
{
    // Recorded before the answer is looked up, so a request with no queued answer still shows up.
    openPanelRequests.push_back(options);
    if (openPanelAnswers.empty())
        return std::nullopt;
    // Both parts are copied out before pop_front() destroys the answer. A queued nullopt means
    // cancelled, as does an empty queue.
    const QStringList paths = openPanelAnswers.front().value_or(QStringList());
    const bool chosen = openPanelAnswers.front().has_value();
    openPanelAnswers.pop_front();
    if (!chosen)
        return std::nullopt;
    return paths;
}

void ScriptedPanels::runAlert(const QString& message, const QString& informative)
{
    alerts.push_back({message, informative});
}

int ScriptedPanels::runChoice(const QString& message, const QString& informative, const QStringList&)
{
    choices.push_back({message, informative});
    if (choiceAnswers.empty())
        return -1;
    const int answer = choiceAnswers.front();
    choiceAnswers.pop_front();
    return answer;
}

void ScriptedPanels::runModalForWindow(QWidget* window)
{
    modalWindows.push_back(window);
    if (duringModal)
        duringModal(window);
}

AppTestEnvironment::AppTestEnvironment()
    : m_urls(std::make_shared<std::vector<QUrl>>()), m_terminations(std::make_shared<int>(0))
{
    auto panels = std::make_unique<ScriptedPanels>();
    // The pointer is taken before the move empties `panels`.
    m_panels = panels.get();
    Panels::setHandler(std::move(panels));
    // The callbacks share ownership of their records, so they don't depend on this object's
    // lifetime.
    Workspace::setOpener([urls = m_urls](const QUrl& url) {
        urls->push_back(url);
        return true;
    });
    Application::setTerminator([count = m_terminations] { ++*count; });
    m_phone = std::make_shared<FaultyPhone>(m_phoneRoot.path());
    // A phone always has its media folder; the ringtone folder comes with the first ringtone.
    QDir().mkpath(m_phone->localPath("/iTunes_Control/iTunes"));
    MobileDevice::setBackend(m_phone);
}

AppTestEnvironment::~AppTestEnvironment()
{
    Panels::setHandler(nullptr);
    Workspace::setOpener({});
    Application::setTerminator({});
    Sleep::setSleeper({});
}

bool processEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // Tested after done(), so a condition that already holds succeeds even with a timeout of
        // 0.
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Without this pause the loop would spin while it waits for work on other threads.
        QThread::msleep(5);
    }
    return true;
}
