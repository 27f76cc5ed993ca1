#include "platform/kit/Panels.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <vector>

namespace {

QString filterFor(const QStringList& types)
{
    if (types.isEmpty())
        return QString();
    QStringList patterns;
    for (const QString& type : types)
        patterns << "*." + type;
    return QApplication::translate("Panels", "Media files") + " (" + patterns.join(' ') + ')';
}

// The real file dialog, alert and modal window: each blocks in a nested event loop until answered or stopped.
class SystemPanels : public PanelHandler
{
public:
    std::optional<QStringList> runOpenPanel(const OpenPanelOptions& options) override
    {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setFileMode(options.canChooseDirectories && !options.canChooseFiles ? QFileDialog::Directory
                           : options.allowsMultipleSelection                       ? QFileDialog::ExistingFiles
                                                                                   : QFileDialog::ExistingFile);
        if (options.canChooseFiles)
            dialog.setNameFilter(filterFor(options.allowedFileTypes));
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

    void runModalForWindow(QWidget* window) override
    {
        if (window == nullptr)
            return;
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        window->raise();
        QEventLoop loop;
        m_loops.push_back(&loop);
        loop.exec();
        m_loops.pop_back();
        // Qt applies a modality change only on show, and a window left modal keeps the others blocked.
        const bool visible = window->isVisible();
        window->hide();
        window->setWindowModality(Qt::NonModal);
        if (visible)
            window->show();
    }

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

PanelHandler& Panels::handler()
{
    return *current();
}

void Panels::setHandler(std::unique_ptr<PanelHandler> handler)
{
    current() = handler ? std::move(handler) : std::make_unique<SystemPanels>();
}
