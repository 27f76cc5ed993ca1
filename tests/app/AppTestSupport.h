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
    std::vector<Alert> alerts; // every alert, runAlertPanel()'s as {title, text and details}
    std::vector<AlertPanel> alertPanels;
    std::deque<int> alertPanelAnswers; // an empty queue answers each panel's default button
    // Choice alerts asked, and the index each answers in turn (an empty queue answers -1, closed).
    std::vector<Alert> choices;
    std::deque<int> choiceAnswers;
    std::vector<QWidget*> modalWindows;
    int stopModalCalls = 0;
    // Runs while a window is "shown modally", so a test can act inside the modal run.
    std::function<void(QWidget*)> duringModal;

    std::optional<QStringList> runOpenPanel(const OpenPanelOptions& options) override;
    void runAlert(const QString& message, const QString& informative) override;
    int runAlertPanel(const AlertPanel& alert) override;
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
    // False makes every address fail to open, as on a desktop without a browser.
    void setBrowserAvailable(bool available) { *m_browser = available; }
    // The scratch XDG config folder settings go to during the test.
    QString configFolder() const { return m_config.path(); }

private:
    ScriptedPanels* m_panels = nullptr;
    std::shared_ptr<std::vector<QUrl>> m_urls;
    std::shared_ptr<int> m_terminations;
    std::shared_ptr<bool> m_browser = std::make_shared<bool>(true);
    QTemporaryDir m_config;
    QByteArray m_savedConfigHome;
    QTemporaryDir m_phoneRoot;
    std::shared_ptr<FaultyPhone> m_phone;
};

// Media made once per test program and shared by its tests, in a folder that lasts until the program ends.
class SharedMedia
{
public:
    explicit SharedMedia(const std::function<void(const SharedMedia&)>& make) { make(*this); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Lets queued main-thread work run until `done` holds or the time is up.
bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000);
