#pragma once

#include "app/window/MainWindowController.h"

#include <QObject>
#include <QStringList>

#include <initializer_list>
#include <memory>

class ClipEditor;
class EditRingtoneView;
class EditRingtoneWindow;
class MainView;
class MediaLibraryLoader;
class QAbstractButton;
class QGridLayout;
class QHBoxLayout;
class QAction;
class QLabel;
class QMenuBar;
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
    // Built when first asked for.
    QWidget* aboutBox() const;
    // Built when first asked for, or first shown.
    QWidget* ringtoneManager() const;
    QMenuBar* menuBar() const { return m_menuBar; }
    MainWindowController& controller() const { return *m_controller; }
    QLabel* phoneStatusLine() const { return m_phoneStatusLine; }
    QAbstractButton* trustButton() const { return m_trustButton; }
    // The room above the slider for a view of the clip in detail: empty, with a zero-margin layout to fill.
    QWidget* detailSlot() const { return m_detailSlot; }

    // The skin images worth decoding off the GUI thread while the window is built.
    static QStringList largeSkinImages();

    // Opens the file as soon as the media libraries, which it opens after the first paint, are in.
    void openWhenReady(const QString& path);

    // The window never shrinks below the skin's own size.
    static constexpr int MinimumWidth = 640;
    static constexpr int MinimumHeight = 400;
    static constexpr int DetailMinimumHeight = 96;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int HeaderHeight = 46;
    static constexpr int FooterMinimumHeight = 55;
    static constexpr int SliderHeight = 48;

    void buildMainWindow(MainWindowController::Widgets& widgets);
    void layOutMainWindow(const MainWindowController::Widgets& widgets, const ClipEditor& clip);
    QGridLayout* timesGrid(const MainWindowController::Widgets& widgets, const ClipEditor& clip);
    static QHBoxLayout* row(std::initializer_list<QWidget*> widgets, QWidget* stretching);
    static QLabel* sectionLabel(const QString& text, QWidget* parent);
    AboutBox::Widgets buildAboutBox();
    void buildRingtoneManager(RingtoneManagerController::Widgets& widgets);
    void skinRingtoneManager();
    void buildMenuBar(MainWindowController::Widgets& widgets);
    void connectMenuBar();
    void mediaLoaded(const QString& failure);

    std::unique_ptr<QWidget> m_mainWindow;
    std::unique_ptr<QWidget> m_aboutBox;
    std::unique_ptr<QWidget> m_ringtoneManager;
    QMenuBar* m_menuBar = nullptr;
    QAction* m_aboutItem = nullptr;
    QAction* m_openItem = nullptr;
    QAction* m_quitItem = nullptr;
    QAction* m_helpItem = nullptr;
    QAction* m_undoItem = nullptr;
    QAction* m_redoItem = nullptr;
    QLabel* m_phoneStatusLine = nullptr;
    QAbstractButton* m_trustButton = nullptr;
    MainView* m_view = nullptr;
    QWidget* m_detailSlot = nullptr;
    // Skinned when the manager is first shown.
    EditRingtoneWindow* m_managerWindow = nullptr;
    EditRingtoneView* m_managerView = nullptr;
    bool m_managerSkinned = false;
    bool m_firstPaintLogged = false;
    QString m_fileToOpen; // given before the media libraries were in
    std::unique_ptr<MediaLibraryLoader> m_mediaLoader;
    std::unique_ptr<PhoneStatusLine> m_phoneStatus; // its controls live in the main window
    // Declared last so it goes first: its controls live in the windows above.
    std::unique_ptr<MainWindowController> m_controller;
};
