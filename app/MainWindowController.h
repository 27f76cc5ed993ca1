#pragma once

#include "app/Musicfile.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class ImageButton;
class QAbstractButton;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;
class RepeatingTimer;
class TimeTextField;
class EditClipSlider;
struct Notification;

// The main window's controller: the whole ringtone workflow. Lives on the GUI thread; the playback and
// conversion threads touch only the atomic flags and their own references to the clip record.
class MainWindowController : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* DeviceMountNotification = "DeviceMountNotification";
    static constexpr const char* DeviceUnMountNotification = "DeviceUnMountNotification";
    static constexpr const char* RipFinishNotification = "ripFinish";

    explicit MainWindowController(QObject* parent = nullptr);
    ~MainWindowController() override;

    // Outlets, connected by the interface description. Any of them may be absent (null): every call on an
    // absent control does nothing.
    QWidget* window = nullptr;
    QWidget* mainMenu = nullptr; // the menu bar that getMenuItems searches
    EditClipSlider* slider = nullptr;
    QLineEdit* fileTextField = nullptr;
    TimeTextField* startTimeTextField = nullptr;
    TimeTextField* endTimeTextField = nullptr;
    QLineEdit* outPutPathTextField = nullptr;
    QLabel* versionTextField = nullptr;
    QWidget* playWindow = nullptr;
    QWidget* playView = nullptr;
    QWidget* ripProgress = nullptr;
    QCheckBox* clickBox = nullptr;
    QWidget* aboultDlg = nullptr;
    QAbstractButton* closeButton = nullptr;
    QAbstractButton* aboutHomePage = nullptr;
    QAbstractButton* aboutAboutSupport = nullptr;
    QAbstractButton* helpbutton = nullptr;
    QAbstractButton* Aboutbutton = nullptr;
    QAbstractButton* Homepagebutton = nullptr;
    ImageButton* ripButton = nullptr;
    QAbstractButton* playButton = nullptr;
    QAbstractButton* stopButton = nullptr;
    QAbstractButton* seekPlayButton = nullptr;
    QAbstractButton* setOutPutPathButton = nullptr;
    QLabel* aboutAppNameText = nullptr;
    QLabel* aboultCopyRightText = nullptr;
    QWidget* editRingtoneWindow = nullptr;
    QAbstractButton* ringtoneEditButton = nullptr;

    // Start-up and window state.
    void awakeFromNib();
    void initApp();
    void getMenuItems(QWidget* menu);
    void buttonStatus();
    void iPhoneConnectedNotification(const Notification* notification);
    void iPhoneDisConnectedNotification(const Notification* notification);
    void windowWillClose(const Notification* notification);
    void closemainwindow(QObject* sender);

    // Source file loading.
    static const QStringList& acceptedFileTypes();
    void addFile(QObject* sender);
    // False, with the user told why, when the file can't be used; the loaded file then stays.
    bool initFile(const QString& path);

    // Clip range editing.
    void SliderSetStartPositionNotification(const Notification* notification);
    void SliderSetEndPositionNotification(const Notification* notification);
    void controlTextDidEndEditing(const Notification* notification);

    // Preview playback.
    void playMusic(QObject* sender);
    void stopMusic(QObject* sender);
    void seekMusic(QObject* sender);
    // Body of the playback thread; `generation` tells a later preview's thread from this one.
    void playThread(std::shared_ptr<Musicfile> record, QByteArray windowHandle, QByteArray viewHandle, int generation);
    void seekPlayMusic(const Notification* notification);
    void loadPosTimer(RepeatingTimer* timer);
    void callbackNotification(const Notification& notification);
    void processCallback(const QVariantMap& userInfo);

    // Conversion job.
    void ripProgressCallbackNotification(const Notification& notification);
    void ripprocessCallback(const QVariantMap& userInfo);
    void ripFinish(const Notification* notification);

    // Help, home page and About box.
    void help(QObject* sender);
    void home(QObject* sender);
    void about(QObject* sender);
    void closeabout(QObject* sender);

    const std::shared_ptr<Musicfile>& musicfile() const { return m_musicfile; }
    const QMap<QString, QAction*>& appMenuDict() const { return m_appMenuDict; }
    bool isiPhoneConnected() const { return m_isiPhoneConnected; }
    bool isRiping() const { return m_isRiping; }
    bool isplayingMusic() const { return m_isplayingMusic; }
    bool ispauseMusic() const { return m_ispauseMusic; }
    RepeatingTimer* positionTimer() const { return m_positionTimer; }

    // The "%02d:%02d:%02d" form of a slider position, as both time fields show it.
    static QString timeText(float seconds);

private:
    void registerObservers();
    // Runs `work` on the GUI thread later, unless this controller is gone by then.
    void performOnMainThread(std::function<void(MainWindowController&)> work);
    void setPlayingPattern();
    void setPausedPattern();
    void stopPreview();
    void previewEnded(int generation, bool failed);
    // Worker threads check in and out, so the controller outlives every thread that uses it.
    void threadStarted();
    void threadFinished();
    bool waitForThreads(double seconds);

    std::shared_ptr<Musicfile> m_musicfile;
    QMap<QString, QAction*> m_appMenuDict;
    bool m_isiPhoneConnected = false;
    // Set and cleared by the conversion thread, cleared by a stop on the GUI thread; read by both.
    std::atomic<bool> m_isRiping = false;
    // Set by the playback thread, cleared on the GUI thread; read by both.
    std::atomic<bool> m_isplayingMusic = false;
    bool m_ispauseMusic = false;
    int m_playGeneration = 0; // GUI thread only
    RepeatingTimer* m_positionTimer = nullptr;
    std::mutex m_threadsMutex;
    std::condition_variable m_threadsDone;
    int m_runningThreads = 0; // guarded by m_threadsMutex
};
