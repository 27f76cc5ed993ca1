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
#include <optional>

class EditRingtoneWindow;
class ImageButton;
class LinkButton;
class Progress;
class RingtoneTableView;
class ToolkitButton;
class QAbstractButton;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;
class RepeatingTimer;
class TimeTextField;
class iphoneController;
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
    Progress* ripProgress = nullptr;
    QCheckBox* clickBox = nullptr;
    // Used by the GUI thread and, for the upload, by the conversion thread; it serialises its own work.
    iphoneController* upSongiphoneController = nullptr;
    QWidget* aboultDlg = nullptr;
    ToolkitButton* closeButton = nullptr;
    LinkButton* aboutHomePage = nullptr;
    LinkButton* aboutAboutSupport = nullptr;
    LinkButton* helpbutton = nullptr;
    LinkButton* Aboutbutton = nullptr;
    LinkButton* Homepagebutton = nullptr;
    ImageButton* ripButton = nullptr;
    QAbstractButton* playButton = nullptr;
    QAbstractButton* stopButton = nullptr;
    QAbstractButton* seekPlayButton = nullptr;
    QAbstractButton* setOutPutPathButton = nullptr;
    QLabel* aboutAppNameText = nullptr;
    QLabel* aboultCopyRightText = nullptr;
    EditRingtoneWindow* editRingtoneWindow = nullptr;
    RingtoneTableView* ringtoneNamesTableView = nullptr;
    QLineEdit* ringtoneNameTextField = nullptr;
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
    enum class RipResult { Success, ConversionFailed, UploadFailed, Stopped, FolderFailed };
    struct RipJob {
        std::shared_ptr<Musicfile> record;
        QString folder;
    };
    void Rip(QObject* sender);
    void ripThread(RipJob job);
    // The converter's ten texts for the record's clip, writing to `outputPath`.
    static QStringList conversionArguments(const Musicfile& record, const QString& outputPath);
    // F/B.m4a, or the first of F/B_0.m4a, F/B_1.m4a, ... that doesn't exist yet.
    static QString outputPathFor(const QString& folder, const QString& sourcePath);
    void selectOutPutFilePath(QObject* sender);
    void ripProgressCallbackNotification(const Notification& notification);
    void ripprocessCallback(const QVariantMap& userInfo);
    void ripFinish(const Notification* notification);

    // Ringtone manager window; the table's data source and delegate.
    void editRingtone(QObject* sender);
    void closeEditRingtone(QObject* sender);
    int numberOfRowsInTableView(RingtoneTableView* table) const;
    QVariant tableViewObjectValue(RingtoneTableView* table, int column, int row) const;
    void tableViewSelectionDidChange(const Notification* notification);
    void removeRingtone(QObject* sender);
    void renameRingtone(QObject* sender);
    const std::optional<QVariantMap>& editRingtoneNames() const { return m_editRingtoneNames; }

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
    bool isConverting() const { return m_jobRunning; }
    bool ispauseMusic() const { return m_ispauseMusic; }
    RepeatingTimer* positionTimer() const { return m_positionTimer; }

    // The "%02d:%02d:%02d" form of a slider position, as both time fields show it.
    static QString timeText(float seconds);

private:
    void registerObservers();
    // A phone coming or going changes the phone controls only: the playback buttons keep the pattern the
    // preview gave them, or Play would pause a running preview.
    void buttonStatusKeepingPlayback();
    // Runs `work` on the GUI thread later, unless this controller is gone by then.
    void performOnMainThread(std::function<void(MainWindowController&)> work);
    void setPlayingPattern();
    void setPausedPattern();
    void stopPreview();
    void setRipButtonImages(bool running);
    void finishRip(RipResult result, const QString& folder);
    // Before the program ends: a running conversion stops and takes its unfinished file with it.
    void stopWorkForExit();
    bool uploadToPhone(const QString& path, const QString& title) const;
    void previewEnded(int generation, bool failed);
    // Worker threads check in and out, so the controller outlives every thread that uses it.
    void threadStarted();
    void threadFinished();
    bool waitForThreads(double seconds);

    // The entry shown in `row`, or nothing.
    std::optional<QVariantMap> ringtoneEntry(int row) const;
    void refreshRingtones();
    // The phone's ringtone library; nothing, or NO, without one.
    std::optional<QVariantMap> ringtonesName() const;
    bool removeRingtoneFromPhone(const QString& guid) const;
    bool renameRingtoneOnPhone(const QString& name, const QString& guid) const;

    std::shared_ptr<Musicfile> m_musicfile;
    std::optional<QVariantMap> m_editRingtoneNames;
    QMap<QString, QAction*> m_appMenuDict;
    bool m_isiPhoneConnected = false;
    // Set and cleared by the conversion thread, cleared by a stop on the GUI thread; read by both.
    std::atomic<bool> m_isRiping = false;
    // Set by the playback thread, cleared on the GUI thread; read by both.
    std::atomic<bool> m_isplayingMusic = false;
    bool m_ispauseMusic = false;
    // The length the running conversion was asked for, in seconds: written by the conversion thread before
    // the conversion starts, read by the GUI thread for the progress.
    std::atomic<double> m_ripLength = 0.0;
    bool m_jobRunning = false; // GUI thread only: from a press of the generate button to its finish
    // Set by a stop on the GUI thread, read by the conversion thread.
    std::atomic<bool> m_stopRequested = false;
    // Mirrors the copy box for the conversion thread, which reads it when the conversion ends.
    std::atomic<bool> m_copyToPhone = false;
    // Written by the conversion thread before it posts "ripFinish", read by the GUI thread after.
    std::mutex m_outcomeMutex;
    RipResult m_ripResult = RipResult::Success;
    QString m_ripFolder;
    int m_playGeneration = 0; // GUI thread only
    RepeatingTimer* m_positionTimer = nullptr;
    std::mutex m_threadsMutex;
    std::condition_variable m_threadsDone;
    int m_runningThreads = 0; // guarded by m_threadsMutex
};
