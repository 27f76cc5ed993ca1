#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

struct OpenPanelOptions {
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    QStringList allowedFileTypes; // extensions without the dot; empty allows all
};

// Modal panels, alerts and modal window runs. Tests install a handler that answers without blocking.
class PanelHandler
{
public:
    virtual ~PanelHandler() = default;
    // The chosen paths, or nothing when cancelled.
    virtual std::optional<QStringList> runOpenPanel(const OpenPanelOptions& options) = 0;
    virtual void runAlert(const QString& message, const QString& informative) = 0;
    // An alert with a choice of `buttons`, the first the default; answers the chosen one's index, or -1 when
    // the alert was closed without a choice. A handler that offers no choices answers -1.
    virtual int runChoice(const QString& message, const QString& informative, const QStringList& buttons)
    {
        (void)message;
        (void)informative;
        (void)buttons;
        return -1;
    }
    // Shows `window` modally until stopModal(); returns at once in tests.
    virtual void runModalForWindow(QWidget* window) = 0;
    virtual void stopModal() = 0;
};

class Panels
{
public:
    static PanelHandler& handler();
    // Null restores the real, blocking panels.
    static void setHandler(std::unique_ptr<PanelHandler> handler);
};
