#include "platform/kit/Application.h"
#include "platform/kit/Panels.h"
#include "platform/kit/Workspace.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A panel no test asked for would block the run forever on the offscreen platform: fail at once instead.
class UnexpectedPanels : public PanelHandler
{
public:
    std::optional<QStringList> runOpenPanel(const OpenPanelOptions&) override
    {
        ADD_FAILURE() << "an open panel was run without a test answering it";
        return std::nullopt;
    }
    void runAlert(const QString& message, const QString& informative) override
    {
        ADD_FAILURE() << "unexpected alert: " << message.toStdString() << " / " << informative.toStdString();
    }
    void runModalForWindow(QWidget*) override { ADD_FAILURE() << "a window was run modally without a test"; }
    void stopModal() override {}
};

// Before every test: no real panel, browser or quit, unless the test installs its own answer.
class SeamGuard : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        Panels::setHandler(std::make_unique<UnexpectedPanels>());
        Workspace::setOpener([](const QUrl& url) {
            ADD_FAILURE() << "a test opened " << url.toString().toStdString();
            return false;
        });
        Application::setTerminator([] { ADD_FAILURE() << "a test ended the application"; });
    }
};

} // namespace

// Every test program runs headless with a real QApplication, so widgets, timers and images work.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeamGuard);
    return RUN_ALL_TESTS();
}
