#pragma once

#include "platform/kit/Panels.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Answers every panel at once and remembers what was asked; installed for the life of one test.
class ScriptedPanels : public PanelHandler
{
public:
    struct Alert {
        QString message;
        QString informative;
    };

    std::deque<std::optional<QStringList>> openPanelAnswers; // an empty queue answers "cancelled"
    std::vector<OpenPanelOptions> openPanelRequests;
    std::vector<Alert> alerts;
    // Choice alerts asked, and the index each answers in turn (an empty queue answers -1, closed).
    std::vector<Alert> choices;
    std::deque<int> choiceAnswers;
    std::vector<QWidget*> modalWindows;
    int stopModalCalls = 0;
    // Runs while a window is "shown modally", so a test can act inside the modal run.
    std::function<void(QWidget*)> duringModal;

    std::optional<QStringList> runOpenPanel(const OpenPanelOptions& options) override;
    void runAlert(const QString& message, const QString& informative) override;
    int runChoice(const QString& message, const QString& informative, const QStringList& buttons) override;
    void runModalForWindow(QWidget* window) override;
    void stopModal() override { ++stopModalCalls; }
};

// Installs ScriptedPanels, a recording URL opener and a recording terminator; restores the real ones after.
class FaultyPhone;

// Also puts a simulated phone, unplugged, behind the phone functions.
class AppTestEnvironment
{
public:
    AppTestEnvironment();
    ~AppTestEnvironment();

    ScriptedPanels& panels() { return *m_panels; }
    const std::vector<QUrl>& openedUrls() const { return *m_urls; }
    int terminateCalls() const { return *m_terminations; }
    FaultyPhone& phone() { return *m_phone; }

private:
    ScriptedPanels* m_panels = nullptr;
    std::shared_ptr<std::vector<QUrl>> m_urls;
    std::shared_ptr<int> m_terminations;
    QTemporaryDir m_phoneRoot;
    std::shared_ptr<FaultyPhone> m_phone;
};

// Lets queued main-thread work run until `done` holds or the time is up.
bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000);
