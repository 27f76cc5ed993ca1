#pragma once

#include "app/MainWindowController.h"

#include <QObject>

#include <memory>

class QAbstractButton;
class QAction;
class QLabel;
class QMenuBar;
class iphoneController;
class PhoneStatusLine;
class QWidget;

// The interface description: builds the main window, the About box, the ringtone manager window and the
// menu bar, hands their controls to the controller, which wires its actions, then wakes the controller.
class MainInterface : public QObject
{
    Q_OBJECT
public:
    MainInterface();
    ~MainInterface() override;

    QWidget* mainWindow() const { return m_mainWindow.get(); }
    QWidget* aboutBox() const { return m_aboutBox.get(); }
    QWidget* ringtoneManager() const { return m_ringtoneManager.get(); }
    QMenuBar* menuBar() const { return m_menuBar; }
    MainWindowController& controller() const { return *m_controller; }
    iphoneController& ringtoneLibrary() const { return *m_ringtoneLibrary; }
    QLabel* phoneStatusLine() const { return m_phoneStatusLine; }
    QAbstractButton* trustButton() const { return m_trustButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMainWindow(MainWindowController::Widgets& widgets);
    void buildAboutBox(AboutBox::Widgets& widgets);
    void buildRingtoneManager(RingtoneManagerController::Widgets& widgets);
    void buildMenuBar(MainWindowController::Widgets& widgets);
    void connectMenuBar();

    std::unique_ptr<QWidget> m_mainWindow;
    std::unique_ptr<QWidget> m_aboutBox;
    std::unique_ptr<QWidget> m_ringtoneManager;
    QMenuBar* m_menuBar = nullptr;
    QAction* m_aboutItem = nullptr;
    QAction* m_openItem = nullptr;
    QAction* m_quitItem = nullptr;
    QAction* m_helpItem = nullptr;
    QLabel* m_phoneStatusLine = nullptr;
    QAbstractButton* m_trustButton = nullptr;
    bool m_firstPaintLogged = false;
    std::unique_ptr<iphoneController> m_ringtoneLibrary;
    std::unique_ptr<PhoneStatusLine> m_phoneStatus; // its controls live in the main window
    // Declared last so it goes first: its controls live in the windows above.
    std::unique_ptr<MainWindowController> m_controller;
};
