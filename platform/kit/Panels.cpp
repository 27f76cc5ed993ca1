/*
 * Shows file dialogs, alerts and modal windows through one replaceable handler. Panels::handler()
 * returns the current one, a SystemPanels until setHandler() installs another. SystemPanels turns
 * the caller's options into a Qt dialog and the clicked button back into its index, while
 * runModalForWindow() and stopModal() meet through a stack of running event loops.
 */
#include "platform/kit/Panels.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <vector>

namespace {

// For "mp3" and "wav" the pattern part is "(*.mp3 *.wav)", the form QFileDialog reads; no types
// give an empty filter.
QString filterFor(const QStringList& types)
{
    if (types.isEmpty())
        return QString();
    QStringList patterns;
    for (const QString& type : types)
        patterns << "*." + type;
    return QApplication::translate("Panels", "Media files") + " (" + patterns.join(' ') + ')';
}

QMessageBox::Icon iconFor(AlertPanel::Kind kind)
{
    switch (kind) {
    case AlertPanel::Kind::Information:
        return QMessageBox::Information;
    case AlertPanel::Kind::Warning:
        return QMessageBox::Warning;
    case AlertPanel::Kind::Error:
        return QMessageBox::Critical;
    case AlertPanel::Kind::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The real file dialog, alert and modal window: each blocks in a nested event loop until answered or stopped.
class SystemPanels : public PanelHandler
{
public:
    std::optional<QStringList> runOpenPanel(const OpenPanelOptions& options) override
    {
        QFileDialog dialog(QApplication::activeWindow());
        // Folders are picked only when files are not allowed; with both allowed the dialog picks
        // files.
        dialog.setFileMode(options.canChooseDirectories && !options.canChooseFiles ? QFileDialog::Directory
                           : options.allowsMultipleSelection                       ? QFileDialog::ExistingFiles
                                                                                   : QFileDialog::ExistingFile);
        if (!options.directory.isEmpty())
            dialog.setDirectory(options.directory);
        if (options.canChooseFiles) {
            QStringList filters{filterFor(options.allowedFileTypes)};
            // Added second, so the media filter is the one in force when the dialog opens.
            if (options.offersAllFiles && !options.allowedFileTypes.isEmpty())
                filters << QApplication::translate("Panels", "All files") + " (*)";
            dialog.setNameFilters(filters);
        }
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.selectedFiles();
    }

    int runChoice(const QString& message, const QString& informative, const QStringList& buttons) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setText(message);
        box.setInformativeText(informative);
        QList<QAbstractButton*> choices;
        for (const QString& title : buttons)
            choices.append(box.addButton(title, choices.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
        if (!choices.isEmpty())
            box.setDefaultButton(qobject_cast<QPushButton*>(choices.first()));
        box.exec();
        // With no titles given, Qt adds an OK button of its own, which is not in the list, and the
        // result is -1.
        return static_cast<int>(choices.indexOf(box.clickedButton()));
    }

    void runAlert(const QString& message, const QString& informative) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setText(message);
        box.setInformativeText(informative);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }

    int runAlertPanel(const AlertPanel& alert) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(alert.title);
        box.setIcon(iconFor(alert.kind));
        box.setText(alert.text);
        box.setInformativeText(alert.details);
        // An address or a path in an alert is there to be copied.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        const QStringList titles =
            alert.buttons.isEmpty() ? QStringList{QApplication::translate("Panels", "OK")} : alert.buttons;
        std::vector<QPushButton*> buttons;
        for (const QString& title : titles)
            buttons.push_back(box.addButton(title, QMessageBox::ActionRole));
        // An index out of range falls back to the first button, which exists because titles is
        // never empty. With two buttons, default 1 and cancel -1, Escape presses button 1.
        const auto at = [&](int index) { return buttons[index >= 0 && index < int(buttons.size()) ? index : 0]; };
        box.setDefaultButton(at(alert.defaultButton));
        box.setEscapeButton(at(alert.cancelButton < 0 ? alert.defaultButton : alert.cancelButton));
        box.exec();
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (box.clickedButton() == buttons[i])
                return static_cast<int>(i);
        }
        return alert.cancelButton < 0 ? alert.defaultButton : alert.cancelButton;
    }

    void runModalForWindow(QWidget* window) override
    {
        if (window == nullptr)
            return;
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        window->raise();
        QEventLoop loop;
        // The loop lives on this stack frame, so its pointer must leave the list before returning.
        // A modal window opened from another's loop is pushed on top and is the first to be
        // stopped.
        m_loops.push_back(&loop);
        loop.exec();
        m_loops.pop_back();
        // Qt applies a modality change only on show, and a window left modal keeps the others blocked.
        const bool visible = window->isVisible();
        window->hide();
        window->setWindowModality(Qt::NonModal);
        // A window closed during the loop stays closed.
        if (visible)
            window->show();
    }

    // Ends the innermost loop only, and does nothing when none runs. runModalForWindow() goes on
    // once control is back in its loop, after the caller's own code.
    void stopModal() override
    {
        if (!m_loops.empty())
            m_loops.back()->quit();
    }

private:
    std::vector<QEventLoop*> m_loops;
};

std::unique_ptr<PanelHandler>& current()
{
    static std::unique_ptr<PanelHandler> handler = std::make_unique<SystemPanels>();
    return handler;
}

} // namespace

// Serves a handler that doesn't override it: the title becomes the message, and text and details
// are joined by a line break. No choice comes back from runAlert(), so the default button is taken
// as the answer.
int PanelHandler::runAlertPanel(const AlertPanel& alert)
{
    runAlert(alert.title, alert.details.isEmpty() ? alert.text : alert.text + '\n' + alert.details);
    return alert.defaultButton;
}

PanelHandler& Panels::handler()
{
    return *current();
}

// Null brings back the system panels. The previous handler is destroyed here, so a reference from
// handler() must not be kept across this call.
void Panels::setHandler(std::unique_ptr<PanelHandler> handler)
{
    current() = handler ? std::move(handler) : std::make_unique<SystemPanels>();
}
