#pragma once

#include "app/window/AboutBox.h"
#include "app/window/ClipModel.h"
#include "app/window/RingtoneManagerController.h"
#include "app/workflow/ConversionJob.h"
#include "app/workflow/FileNameBytes.h"
#include "app/workflow/Musicfile.h"
#include "app/workflow/Settings.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class ClipEditor;
class EditClipSlider;
class ImageButton;
class LinkButton;
class PhoneLibraryUploader;
class PhoneWorker;
class PreviewSession;
class Progress;
class QAbstractButton;
class QAction;
class QCheckBox;
class QLineEdit;
class QWidget;
class TimeTextField;
class ToolkitButton;
struct Notification;

// The main window's controller: the ringtone workflow's actions, each a thin call into the preview, the
// conversion job, the ringtone manager or the About box, and the wiring between them and the window's
// controls. Lives on the GUI thread; so do the objects it owns, whose own threads it never touches.
class MainWindowController : public QObject
{
    Q_OBJECT
public:
    // The window's controls, made by the interface description; none may be null.
    struct Widgets {
        QWidget* window = nullptr;
        QWidget* mainMenu = nullptr; // the menu bar whose titles are filled with the application's name
        EditClipSlider* slider = nullptr;
        QLineEdit* fileTextField = nullptr;
        TimeTextField* startTimeTextField = nullptr;
        TimeTextField* endTimeTextField = nullptr;
        QLineEdit* outPutPathTextField = nullptr;
        QWidget* playWindow = nullptr;
        QWidget* playView = nullptr;
        Progress* ripProgress = nullptr;
        QCheckBox* clickBox = nullptr;
        QCheckBox* alertToneBox = nullptr; // the copy goes as an alert tone
        ToolkitButton* closeButton = nullptr;
        LinkButton* helpbutton = nullptr;
        LinkButton* Aboutbutton = nullptr;
        LinkButton* Homepagebutton = nullptr;
        QAbstractButton* openButton = nullptr;
        ImageButton* ripButton = nullptr;
        QAbstractButton* playButton = nullptr;
        QAbstractButton* stopButton = nullptr;
        QAbstractButton* seekPlayButton = nullptr;
        QCheckBox* loopBox = nullptr; // "Play clip" repeats while it is ticked
        QAbstractButton* setOutPutPathButton = nullptr;
        QAbstractButton* ringtoneEditButton = nullptr;
        // Makes the About box's controls; called when the box is first needed, not at start.
        std::function<AboutBox::Widgets()> makeAbout;
        // The ringtone manager's window, made when first shown: most runs never show it.
        std::function<RingtoneManagerController::Widgets()> makeManager;
    };

    // Takes the controls and wires their actions; awakeFromNib() then finishes the start-up.
    explicit MainWindowController(const Widgets& widgets, QObject* parent = nullptr);
    ~MainWindowController() override;

    // The controls.
    QWidget& window() const { return *m_w.window; }
    EditClipSlider& slider() const { return *m_w.slider; }
    QLineEdit& fileTextField() const { return *m_w.fileTextField; }
    TimeTextField& startTimeTextField() const { return *m_w.startTimeTextField; }
    TimeTextField& endTimeTextField() const { return *m_w.endTimeTextField; }
    QLineEdit& outPutPathTextField() const { return *m_w.outPutPathTextField; }
    Progress& ripProgress() const { return *m_w.ripProgress; }
    QCheckBox& clickBox() const { return *m_w.clickBox; }
    QCheckBox& alertToneBox() const { return *m_w.alertToneBox; }
    ToolkitButton& closeButton() const { return *m_w.closeButton; }
    LinkButton& helpbutton() const { return *m_w.helpbutton; }
    LinkButton& Aboutbutton() const { return *m_w.Aboutbutton; }
    LinkButton& Homepagebutton() const { return *m_w.Homepagebutton; }
    ImageButton& ripButton() const { return *m_w.ripButton; }
    QAbstractButton& openButton() const { return *m_w.openButton; }
    QAbstractButton& playButton() const { return *m_w.playButton; }
    QAbstractButton& stopButton() const { return *m_w.stopButton; }
    QAbstractButton& seekPlayButton() const { return *m_w.seekPlayButton; }
    QCheckBox& loopBox() const { return *m_w.loopBox; }
    QAbstractButton& setOutPutPathButton() const { return *m_w.setOutPutPathButton; }
    QAbstractButton& ringtoneEditButton() const { return *m_w.ringtoneEditButton; }

    // The parts of the workflow.
    PreviewSession& preview() const { return *m_preview; }
    ConversionJob& conversionJob() const { return *m_job; }
    // Made, with its window, when first asked for.
    RingtoneManagerController& ringtoneManager();
    PhoneWorker& phoneWorker() const { return *m_phoneWorker; }
    // Built on first use.
    AboutBox& aboutBox();
    ClipEditor& clipEditor() const { return *m_clipEditor; }
    // The clip marked in the open file: what every control edits and follows, and what may be undone.
    ClipModel& clipModel() const { return *m_clipModel; }
    // The undo step of the slider's latest press, which the snaps after its release join.
    ClipModel::Step sliderStep() const { return m_sliderStep; }

    const std::shared_ptr<Musicfile>& musicfile() const { return m_musicfile; }
    const QMap<QString, QAction*>& appMenuDict() const { return m_appMenuDict; }
    bool isiPhoneConnected() const { return m_isiPhoneConnected; }
    bool isRiping() const { return m_job->isRiping(); }
    // From a press of the generate button until its job has finished.
    bool isConverting() const { return m_job->isRunning(); }
    bool isplayingMusic() const;
    bool ispauseMusic() const;
    // What the running preview plays: on from the playhead until stopped, or the clip, from its start to its end.
    enum class PreviewMode { FromPlayhead, Clip };
    // The gap between two passes of a looping clip, as a ringing phone leaves.
    static constexpr double LoopGapSeconds = 0.2;

    static const QStringList& acceptedFileTypes();
    // Offered in the open panel beside acceptedFileTypes().
    static const QStringList& moreFileTypes();
    // Where Choose… starts for the folder `text` names: it, or the nearest folder above it, or home.
    static QString startFolderFor(const QString& text);
    Settings& settings() const { return *m_settings; }
    // Links for the names of dropped and chosen files and folders that aren't UTF-8.
    FileNameBytes& fileNames() { return m_names; }
    // The hh:mm:ss.mmm form of a slider position, as both time fields show it.
    static QString timeText(float seconds);
    // Why the player couldn't start, from its result code, as the end of a sentence.
    static QString previewProblem(int result, const QString& file);
    // The application's name from the information file, or the build's when it can't be read.
    static QString applicationName();
    // Enters the menu's titled items into `items`, submenus before the next item; a title seen again
    // replaces the earlier item.
    static void getMenuItems(QWidget* menu, QMap<QString, QAction*>& items);
    // Gives the "About @", "Hide @" and "Quit @" items the application's name; answers every titled item.
    static QMap<QString, QAction*> retitleMenus(QWidget* menu, const QString& name);

public slots:
    // Start-up and window state.
    void awakeFromNib();
    void initApp();
    void buttonStatus();
    void iPhoneConnectedNotification(const Notification* notification);
    void iPhoneDisConnectedNotification(const Notification* notification);
    // True when the window may close now: no conversion runs, or the user chose to stop it.
    bool confirmClose();
    void windowWillClose(const Notification* notification);
    void closemainwindow(QObject* sender);

    // Source file loading.
    void addFile(QObject* sender);
    // False, with the user told why, when the file can't be used; the loaded file then stays.
    bool initFile(const QString& path);
    // Opens `path` as the open panel does (from the command line, a drop): loaded, shown, its folder kept.
    bool openFile(const QString& path);

    // Clip range editing.
    void SliderSetStartPositionNotification(const Notification* notification);
    void SliderSetEndPositionNotification(const Notification* notification);
    void controlTextDidEndEditing(const Notification* notification);
    // The edge's field shows the clip's time of it, and any refusal there is gone.
    void showEdge(ClipModel::Edge edge);

    // Preview playback.
    void playMusic(QObject* sender);
    void stopMusic(QObject* sender);
    void seekMusic(QObject* sender);
    void seekPlayMusic(const Notification* notification);
    // A position the player reported: the cursor follows; "Play clip" stops or loops at the clip's end, and any
    // preview stops at the file's end.
    void processCallback(float seconds);
    // An edge was set at the playhead while the preview runs: the preview plays on past the clip, not stopping.
    void playOnPastClip();

    // Conversion job.
    void Rip(QObject* sender);
    void selectOutPutFilePath(QObject* sender);
    void ripFinish(const ConversionJob::Result& result);

    // Ringtone manager window.
    void editRingtone(QObject* sender);
    void closeEditRingtone(QObject* sender);

    // Help, home page and About box.
    void help(QObject* sender);
    void home(QObject* sender);
    void about(QObject* sender);
    void closeabout(QObject* sender);

private:
    void wireActions();
    void registerObservers();
    // A phone coming or going changes the phone controls only: the playback buttons keep the pattern the
    // preview gave them, or Play would pause a running preview.
    void buttonStatusKeepingPlayback();
    // Usable only while a copy goes to the phone.
    void showAlertToneBox();
    void setPlayingPattern();
    void setPausedPattern();
    void setIdlePattern();
    void stopPreview();
    void clipPassEnded();
    // Where Play starts: the playhead, or the file's beginning when the playhead stands at its end.
    double playFrom() const;
    void startPreviewAt(double seconds, const QString& audioFilters = QString());
    void previewEnded(int result);
    void setRipButtonImages(bool running);
    void ripProgressed(double fraction);
    void rememberClipEffects();
    void outputFolderEdited();
    void showInFolder(const QString& path);
    PhoneError uploadError(PhoneError error) const;
    // The name the phone gave the upload when it differs from the file's; empty otherwise.
    static QString nameOnPhone(const ConversionJob::Result& result);
    void quit();
    // The slider's edge moved: the clip takes it, as part of the press that moved it if there is one.
    void takeSliderEdge(ClipModel::Edge edge);
    // The record, the slider and the fields of the edges that changed follow the clip.
    void followClip(const ClipModel::Clip& before, const ClipModel::Clip& after);
    void syncSlider(const ClipModel::Clip& clip);
    void followGenerateState();

    Widgets m_w;
    // First made, last gone: the uploader, the job and the manager all hand it their phone work.
    std::unique_ptr<PhoneWorker> m_phoneWorker;
    FileNameBytes m_names; // before the job, whose files may lie behind its links
    std::unique_ptr<PhoneLibraryUploader> m_uploader;
    // Declared after the uploader so the job, which calls it from its thread, ends first.
    std::unique_ptr<PreviewSession> m_preview;
    std::unique_ptr<ConversionJob> m_job;
    std::unique_ptr<RingtoneManagerController> m_manager;
    std::unique_ptr<AboutBox> m_aboutBox;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ClipModel> m_clipModel;
    std::unique_ptr<ClipEditor> m_clipEditor;
    std::shared_ptr<Musicfile> m_musicfile;
    QMap<QString, QAction*> m_appMenuDict;
    bool m_isiPhoneConnected = false;
    PreviewMode m_previewMode = PreviewMode::FromPlayhead;
    ClipModel::Step m_sliderStep = 0;
    bool m_sliderPressOpen = false; // the slider's press that m_sliderStep names is still down
};
