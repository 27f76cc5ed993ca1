#include "app/window/MainWindowController.h"

#include "app/window/Alerts.h"
#include "app/window/ClipEditor.h"
#include "app/window/HelpPage.h"
#include "app/window/ImageButton.h"
#include "app/window/PreviewSession.h"
#include "app/workflow/AppConfigure.h"
#include "app/workflow/AppLog.h"
#include "app/workflow/FailureText.h"
#include "app/workflow/PhoneLibraryUploader.h"
#include "app/workflow/PhoneWorker.h"
#include "app/workflow/SourceProbe.h"
#include "device/PhoneSession.h"
#include "media/ffmpeg.h"
#include "platform/kit/Application.h"
#include "platform/kit/Bundle.h"
#include "platform/kit/ClockTime.h"
#include "platform/kit/Image.h"
#include "platform/kit/NotificationCenter.h"
#include "platform/kit/Panels.h"
#include "platform/kit/Workspace.h"
#include "ui/skin/LinkButton.h"
#include "ui/skin/Progress.h"
#include "ui/skin/ToolkitButton.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

QByteArray handleText(const QWidget& widget)
{
    return QByteArray::number(static_cast<int>(widget.effectiveWinId()));
}

// The share of the timeline that a position is; a file without length has nowhere to go but its start.
float seekPercent(float position, float duration)
{
    return duration > 0.0f ? position / duration * 100.0f : 0.0f;
}

} // namespace

MainWindowController::MainWindowController(const Widgets& widgets, QObject* parent)
    : QObject(parent), m_w(widgets), m_phoneWorker(std::make_unique<PhoneWorker>()),
      m_uploader(std::make_unique<PhoneLibraryUploader>(*m_phoneWorker)), m_preview(std::make_unique<PreviewSession>()),
      m_job(std::make_unique<ConversionJob>()), m_settings(std::make_unique<Settings>())
{
    Q_ASSERT(m_w.window && m_w.mainMenu && m_w.slider && m_w.fileTextField && m_w.startTimeTextField &&
             m_w.endTimeTextField && m_w.outPutPathTextField && m_w.playWindow && m_w.playView && m_w.ripProgress &&
             m_w.clickBox && m_w.alertToneBox && m_w.closeButton && m_w.helpbutton && m_w.Aboutbutton &&
             m_w.Homepagebutton && m_w.openButton && m_w.ripButton && m_w.playButton && m_w.stopButton &&
             m_w.seekPlayButton && m_w.loopBox && m_w.setOutPutPathButton && m_w.ringtoneEditButton);
    m_job->setUploader(m_uploader.get());
    m_clipModel = std::make_unique<ClipModel>();
    wireActions();
    m_clipEditor =
        std::make_unique<ClipEditor>(*this, m_w.playView,
                                     std::vector<QWidget*>{m_w.openButton, m_w.slider, m_w.startTimeTextField,
                                                           m_w.endTimeTextField, m_w.setOutPutPathButton});
    rememberClipEffects();
}

void MainWindowController::rememberClipEffects()
{
    // The last fades and loudness come back; only the user's own choices are kept.
    for (auto [box, seconds] : {std::pair{&m_clipEditor->fadeInBox(), m_settings->fadeInSeconds()},
                                std::pair{&m_clipEditor->fadeOutBox(), m_settings->fadeOutSeconds()}}) {
        if (const int index = box->findData(seconds); index >= 0)
            box->setCurrentIndex(index);
    }
    m_clipEditor->loudnessBox().setChecked(m_settings->evenLoudness());
    connect(&m_clipEditor->fadeInBox(), &QComboBox::activated, this,
            [this] { m_settings->setFadeInSeconds(m_clipEditor->fadeInBox().currentData().toDouble()); });
    connect(&m_clipEditor->fadeOutBox(), &QComboBox::activated, this,
            [this] { m_settings->setFadeOutSeconds(m_clipEditor->fadeOutBox().currentData().toDouble()); });
    connect(&m_clipEditor->loudnessBox(), &QCheckBox::clicked, this,
            [this](bool checked) { m_settings->setEvenLoudness(checked); });
}

MainWindowController::~MainWindowController() = default;

bool MainWindowController::isplayingMusic() const
{
    return m_preview->isPlaying();
}

bool MainWindowController::ispauseMusic() const
{
    return m_preview->isPaused();
}

void MainWindowController::wireActions()
{
    connect(m_w.openButton, &QAbstractButton::clicked, this, [this] { addFile(m_w.openButton); });
    for (TimeTextField* field : {m_w.startTimeTextField, m_w.endTimeTextField})
        connect(field, &TimeTextField::controlTextDidEndEditing, this,
                [this](const Notification& n) { controlTextDidEndEditing(&n); });
    connect(m_w.playButton, &QAbstractButton::clicked, this, [this] { playMusic(m_w.playButton); });
    connect(m_w.stopButton, &QAbstractButton::clicked, this, [this] { stopMusic(m_w.stopButton); });
    connect(m_w.seekPlayButton, &QAbstractButton::clicked, this, [this] { seekMusic(m_w.seekPlayButton); });
    connect(m_w.setOutPutPathButton, &QAbstractButton::clicked, this,
            [this] { selectOutPutFilePath(m_w.setOutPutPathButton); });
    connect(m_w.ringtoneEditButton, &QAbstractButton::clicked, this, [this] { editRingtone(m_w.ringtoneEditButton); });
    connect(m_w.ripButton, &QAbstractButton::clicked, this, [this] { Rip(m_w.ripButton); });
    connect(m_w.helpbutton, &QAbstractButton::clicked, this, [this] { help(m_w.helpbutton); });
    connect(m_w.Aboutbutton, &QAbstractButton::clicked, this, [this] { about(m_w.Aboutbutton); });
    connect(m_w.Homepagebutton, &QAbstractButton::clicked, this, [this] { home(m_w.Homepagebutton); });
    connect(m_w.clickBox, &QCheckBox::toggled, m_job.get(), &ConversionJob::setCopyToPhone);
    connect(m_w.alertToneBox, &QCheckBox::toggled, m_job.get(), &ConversionJob::setAsAlertTone);
    // The kind only means something for a copy that goes.
    connect(m_w.clickBox, &QCheckBox::toggled, this, [this] { showAlertToneBox(); });
    // Only the user's own clicks are remembered; a phone coming or going ticks the box by program.
    connect(m_w.clickBox, &QCheckBox::clicked, this, [this](bool checked) { m_settings->setCopyToPhone(checked); });
    connect(m_w.alertToneBox, &QCheckBox::clicked, this, [this](bool checked) { m_settings->setAsAlertTone(checked); });
    connect(m_w.outPutPathTextField, &QLineEdit::editingFinished, this, &MainWindowController::outputFolderEdited);

    connect(m_clipModel.get(), &ClipModel::clipChanged, this, &MainWindowController::followClip);
    connect(m_clipModel.get(), &ClipModel::generateStateChanged, this, &MainWindowController::followGenerateState);
    connect(m_preview.get(), &PreviewSession::positionReported, this, &MainWindowController::processCallback);
    connect(m_preview.get(), &PreviewSession::ended, this, &MainWindowController::previewEnded);
    connect(m_job.get(), &ConversionJob::progressed, this, &MainWindowController::ripProgressed);
    connect(m_job.get(), &ConversionJob::finished, this, &MainWindowController::ripFinish);
}

void MainWindowController::awakeFromNib()
{
    m_appMenuDict.clear();
    initApp();
    m_musicfile.reset();

    slider().setImageHoleBackground(Image::named("bg_time"));
    slider().setImageBackground(Image::named("time_bg"));
    slider().setImageForeground(Image::named("time"));
    slider().setImageUpperCursor(Image::named("TimeTick"));
    slider().setImageLeftTriangle(Image::named("starttick_left"));
    slider().setImageRightTriangle(Image::named("starttick_right"));

    closeButton().setNormalImage(Image::named("close_1"));
    closeButton().setImage(closeButton().normalImage());
    closeButton().setOnImage(Image::named("close_2"));
    closeButton().setDownImage(Image::named("close_3"));
    closeButton().setOverAction(&MainWindowController::closemainwindow, this);
    closeButton().setEnabled(true);

    for (TimeTextField* field : {m_w.startTimeTextField, m_w.endTimeTextField}) {
        field->setTypedTimes(true);
        field->setStringValue(timeText(0.0f));
    }
    const QByteArray folderBytes = m_settings->outputFolderBytes();
    outPutPathTextField().setText(folderBytes.isEmpty() ? m_settings->outputFolder() : m_names.usable(folderBytes));
    m_isiPhoneConnected = false;
    registerObservers();
    slider().setCurrentPosition(0);
    buttonStatus();
    setRipButtonImages(false);
    m_job->setCopyToPhone(clickBox().isChecked());
    alertToneBox().setChecked(m_settings->asAlertTone());
    m_job->setAsAlertTone(alertToneBox().isChecked());
    helpbutton().setwordstype(tr("Help"));
    Aboutbutton().setwordstype(tr("About"));
    Homepagebutton().setwordstype(tr("Homepage"));
}

QString MainWindowController::applicationName()
{
    // An unreadable information file still gives a usable window: the name of the build stands in.
    return Bundle::infoDictionary().value("CFBundleName", QStringLiteral("Brevallo")).toString();
}

void MainWindowController::initApp()
{
    const QString name = applicationName();
    window().setWindowTitle(name);
    m_appMenuDict = retitleMenus(m_w.mainMenu, name);
}

void MainWindowController::getMenuItems(QWidget* menu, QMap<QString, QAction*>& items)
{
    if (menu == nullptr)
        return;
    for (QAction* item : menu->actions()) {
        if (!item->text().isEmpty())
            items.insert(item->text(), item);
        if (item->menu() != nullptr && !item->menu()->actions().isEmpty())
            getMenuItems(item->menu(), items);
    }
}

QMap<QString, QAction*> MainWindowController::retitleMenus(QWidget* menu, const QString& name)
{
    QMap<QString, QAction*> items;
    getMenuItems(menu, items);
    for (const QString& title : items.keys()) {
        QAction* item = items.value(title);
        // The menus were built with these titles in the user's language.
        if (title == QCoreApplication::translate("MainInterface", "About @"))
            item->setText(tr("About %1").arg(name));
        else if (title == QCoreApplication::translate("MainInterface", "Hide @"))
            item->setText(tr("Hide %1").arg(name));
        else if (title == QCoreApplication::translate("MainInterface", "Quit @"))
            item->setText(tr("Quit %1").arg(name));
        else
            item->setText(title);
    }
    return items;
}

void MainWindowController::buttonStatus()
{
    const bool hasFile = m_musicfile != nullptr;
    slider().setEnableSlider(hasFile);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_w.fileTextField, m_w.startTimeTextField, m_w.endTimeTextField})
        control->setEnabled(hasFile);
    // Where ringtones go can be settled before there is anything to convert.
    outPutPathTextField().setEnabled(true);
    setOutPutPathButton().setEnabled(true);
    clickBox().setEnabled(m_isiPhoneConnected);
    showAlertToneBox();
    for (QWidget* control : std::initializer_list<QWidget*>{m_w.playButton, m_w.seekPlayButton, m_w.loopBox})
        control->setEnabled(hasFile);
    stopButton().setEnabled(false);
    followGenerateState();
    ringtoneEditButton().setEnabled(m_isiPhoneConnected);
    if (m_clipEditor)
        m_clipEditor->refresh();
}

void MainWindowController::showAlertToneBox()
{
    alertToneBox().setEnabled(clickBox().isEnabled() && clickBox().isChecked());
}

void MainWindowController::iPhoneConnectedNotification(const Notification*)
{
    m_isiPhoneConnected = true;
    clickBox().setChecked(m_settings->copyToPhone());
    buttonStatusKeepingPlayback();
}

void MainWindowController::iPhoneDisConnectedNotification(const Notification*)
{
    m_isiPhoneConnected = false;
    clickBox().setChecked(false);
    buttonStatusKeepingPlayback();
}

void MainWindowController::buttonStatusKeepingPlayback()
{
    const std::array<QWidget*, 4> buttons{m_w.playButton, m_w.stopButton, m_w.seekPlayButton, m_w.loopBox};
    std::array<bool, 4> enabled{};
    for (size_t i = 0; i < buttons.size(); ++i)
        enabled[i] = buttons[i]->isEnabled();
    buttonStatus();
    if (m_musicfile == nullptr)
        return;
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setEnabled(enabled[i]);
}

bool MainWindowController::confirmClose()
{
    return !m_job->isRunning() || Alerts::confirmQuitDuringConversion();
}

void MainWindowController::windowWillClose(const Notification*)
{
    quit();
}

void MainWindowController::closemainwindow(QObject*)
{
    if (!confirmClose())
        return;
    quit();
}

void MainWindowController::quit()
{
    // A running conversion stops first and takes its unfinished file with it.
    if (m_job->isRunning()) {
        if (m_preview->isPlaying())
            m_preview->stop();
        m_job->stopAndWait();
    }
    Application::terminate();
}

const QStringList& MainWindowController::acceptedFileTypes()
{
    static const QStringList types = {"3gp", "3g2",  "asf", "avi", "dat",    "dv",   "dif",  "vob",  "flv",  "mp4",
                                      "m4v", "mpv",  "swf", "mkv", "dvs-ms", "m2ts", "mts",  "mpg",  "mpeg", "ts",
                                      "mov", "qt",   "nut", "nsv", "h261",   "h264", "wmv",  "xwmv", "yuv",  "aac",
                                      "aif", "aiff", "ac3", "ape", "au",     "cue",  "flac", "m4a",  "mpa",  "mp2",
                                      "mp3", "ogg",  "ra",  "ram", "wav",    "wma"};
    return types;
}

void MainWindowController::addFile(QObject*)
{
    // Ctrl+O reaches here even while Open… is locked by a job.
    if (m_clipEditor->isBusy())
        return;
    if (m_preview->isPlaying())
        m_preview->stop();
    OpenPanelOptions options;
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = false;
    options.allowedFileTypes = acceptedFileTypes() + moreFileTypes();
    options.offersAllFiles = true;
    options.directory = m_settings->openPanelFolder();
    const std::optional<QStringList> paths = Panels::handler().runOpenPanel(options);
    if (!paths || paths->isEmpty())
        return;
    openFile(m_names.recovered(paths->first()));
}

const QStringList& MainWindowController::moreFileTypes()
{
    // What people have beside the classic list, all of which the converter reads.
    static const QStringList types = {"webm", "opus", "oga", "ogv", "mka", "m4b",  "m4r", "wv",  "aifc", "caf",
                                      "amr",  "spx",  "tta", "mpc", "ac4", "eac3", "dts", "mp1", "3ga",  "f4v"};
    return types;
}

bool MainWindowController::openFile(const QString& path)
{
    // A dropped file too: the clip being made stays the job's until it ends.
    if (m_clipEditor->isBusy())
        return false;
    if (m_preview->isPlaying())
        m_preview->stop();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!initFile(absolute))
        return false;
    fileTextField().setText(absolute);
    m_settings->setLastOpenFolder(QFileInfo(absolute).absolutePath());
    qCInfo(brevalloApp) << "opened" << absolute;
    return true;
}

bool MainWindowController::initFile(const QString& path)
{
    const SourceProbe::Result probed = SourceProbe::probe(path);
    // The whole file, to its last sample: the clip can end exactly where the file does.
    const double duration = static_cast<double>(probed.durationUs) / 1e6;
    // A file without sound, or a clip of nothing, can't be previewed or converted; keep what was loaded and say so.
    if (const QString refusal = SourceProbe::refusal(probed, path); !refusal.isEmpty()) {
        Alerts::error(refusal);
        return false;
    }
    m_musicfile.reset();
    slider().setTotalDuration(static_cast<float>(duration));
    slider().setCurrentPosition(0.0f);
    m_musicfile = Musicfile::initWithDictionary(
        {{Musicfile::FileNameKey, path}, {Musicfile::FileDurationKey, duration}, {Musicfile::FileTitleKey, QString()}});
    // The whole file, with nothing to undo: the record, the handles and the fields all take it.
    m_clipModel->setFile(probed.durationUs);
    // Both fields, even an edge at the same time as before: what was typed there was for the old file.
    showEdge(ClipModel::Edge::Start);
    showEdge(ClipModel::Edge::End);
    buttonStatus();
    setIdlePattern();
    m_clipEditor->fileLoaded(path, duration);
    return true;
}

QString MainWindowController::timeText(float seconds)
{
    return ClockTime::withMilliseconds(seconds);
}

void MainWindowController::SliderSetStartPositionNotification(const Notification*)
{
    takeSliderEdge(ClipModel::Edge::Start);
}

void MainWindowController::SliderSetEndPositionNotification(const Notification*)
{
    takeSliderEdge(ClipModel::Edge::End);
}

void MainWindowController::takeSliderEdge(ClipModel::Edge edge)
{
    const bool start = edge == ClipModel::Edge::Start;
    const float position = start ? slider().selectionRangeStartPosition() : slider().selectionRangeEndPosition();
    if (m_musicfile == nullptr) {
        // Without a file there is no clip: the field shows the handle, and nothing is kept.
        (start ? startTimeTextField() : endTimeTextField()).setStringValue(timeText(position));
        return;
    }
    ClipModel::Step step = 0;
    if (slider().bMouseDown() || slider().bMouseDragged()) {
        if (!m_sliderPressOpen)
            m_sliderStep = m_clipModel->beginStep();
        m_sliderPressOpen = true;
        step = m_sliderStep;
    }
    const QString reason = start ? tr("Move the start") : tr("Move the end");
    const qint64 us = ClipModel::toMicroseconds(position);
    if (step == 0)
        m_clipModel->setEdge(edge, us, reason);
    else
        m_clipModel->editEdge(edge, us, reason, step);
    // A handle that went nowhere, or that the clip kept on its side, shows where the clip has it.
    syncSlider(m_clipModel->clip());
    showEdge(edge);
}

void MainWindowController::followClip(const ClipModel::Clip& before, const ClipModel::Clip& after)
{
    if (m_musicfile == nullptr)
        return;
    m_musicfile->setStartTime(ClipModel::toSeconds(after.startUs));
    m_musicfile->setendTime(ClipModel::toSeconds(after.endUs));
    syncSlider(after);
    const bool wholeFile = before == ClipModel::Clip{};
    if (wholeFile || before.startUs != after.startUs)
        showEdge(ClipModel::Edge::Start);
    if (wholeFile || before.endUs != after.endUs)
        showEdge(ClipModel::Edge::End);
}

void MainWindowController::syncSlider(const ClipModel::Clip& after)
{
    const auto sliderUs = [](float seconds) { return ClipModel::toMicroseconds(seconds); };
    const auto startSeconds = static_cast<float>(ClipModel::toSeconds(after.startUs));
    const auto endSeconds = static_cast<float>(ClipModel::toSeconds(after.endUs));
    // In an order that never puts the start past the end; a handle already there is left alone, so a drag
    // isn't answered with its own position.
    const bool endFirst = startSeconds > slider().selectionRangeEndPosition();
    if (endFirst && sliderUs(slider().selectionRangeEndPosition()) != after.endUs)
        slider().setSelectionRangeEndPosition(endSeconds);
    if (sliderUs(slider().selectionRangeStartPosition()) != after.startUs)
        slider().setSelectionRangeStartPosition(startSeconds);
    if (!endFirst && sliderUs(slider().selectionRangeEndPosition()) != after.endUs)
        slider().setSelectionRangeEndPosition(endSeconds);
}

void MainWindowController::showEdge(ClipModel::Edge edge)
{
    const bool start = edge == ClipModel::Edge::Start;
    TimeTextField& field = start ? startTimeTextField() : endTimeTextField();
    field.setStringValue(ClockTime::withMilliseconds(ClipModel::toSeconds(m_clipModel->edgeUs(edge))));
    m_clipModel->setTypedTimeRefused(edge, false);
}

void MainWindowController::followGenerateState()
{
    ripButton().setEnabled(m_musicfile != nullptr && m_clipModel->generateEnabled());
    ripButton().setToolTip(m_clipModel->generateToolTip());
}

void MainWindowController::controlTextDidEndEditing(const Notification* notification)
{
    if (startTimeTextField().text().isEmpty())
        return;
    for (TimeTextField* field : {m_w.startTimeTextField, m_w.endTimeTextField}) {
        if (notification == nullptr || notification->object == field)
            m_clipEditor->commitTypedTime(*field);
    }
}

void MainWindowController::setPlayingPattern()
{
    playButton().setEnabled(false);
    stopButton().setEnabled(true);
    stopButton().setText(tr("Pause"));
    stopButton().setToolTip(tr("Pause the preview (Space)"));
    seekPlayButton().setEnabled(false);
}

// Paused, the pause button resumes, and says so; Play and "Play clip" start from where they start.
void MainWindowController::setPausedPattern()
{
    playButton().setEnabled(true);
    stopButton().setEnabled(true);
    stopButton().setText(tr("Resume"));
    stopButton().setToolTip(tr("Go on from where the preview was paused (Space)"));
    seekPlayButton().setEnabled(true);
}

void MainWindowController::setIdlePattern()
{
    playButton().setEnabled(true);
    stopButton().setEnabled(false);
    stopButton().setText(tr("Pause"));
    stopButton().setToolTip(tr("Pause the preview (Space)"));
    seekPlayButton().setEnabled(true);
}

void MainWindowController::stopPreview()
{
    m_preview->stop();
}

double MainWindowController::playFrom() const
{
    const double playhead = slider().currentPosition();
    return playhead >= slider().totalDuration() ? 0.0 : playhead;
}

void MainWindowController::playMusic(QObject*)
{
    if (m_musicfile == nullptr)
        return;
    m_previewMode = PreviewMode::FromPlayhead;
    if (!m_preview->isPlaying())
        startPreviewAt(playFrom());
    else if (m_preview->isPaused())
        m_preview->resume();
    setPlayingPattern();
}

void MainWindowController::playOnPastClip()
{
    m_previewMode = PreviewMode::FromPlayhead;
}

void MainWindowController::startPreviewAt(double seconds, const QString& audioFilters)
{
    slider().setCurrentPosition(static_cast<float>(seconds));
    m_preview->start(m_musicfile->fileName(), seconds, handleText(*m_w.playWindow), handleText(*m_w.playView),
                     audioFilters);
}

void MainWindowController::previewEnded(int result)
{
    if (m_musicfile != nullptr)
        setIdlePattern();
    if (result == 0)
        return;
    const QString file = m_musicfile ? QFileInfo(m_musicfile->fileName()).fileName() : QString();
    qCWarning(brevalloApp) << "the preview of" << file << "can't start:" << result;
    Alerts::error(tr("The preview can't start: %1").arg(previewProblem(result, file)));
}

QString MainWindowController::previewProblem(int result, const QString& file)
{
    switch (result) {
    case -2:
        return tr("\u201c%1\u201d can't be read any more.").arg(file);
    case -8:
        return tr("\u201c%1\u201d holds no sound.").arg(file);
    case -12:
        return tr("no sound device is available.");
    default:
        return tr("the player refused the clip's effects.");
    }
}

// The pause button: pauses a playing preview, resumes a paused one.
void MainWindowController::stopMusic(QObject*)
{
    if (!m_preview->isPlaying())
        return;
    if (m_preview->isPaused()) {
        m_preview->resume();
        setPlayingPattern();
        return;
    }
    m_preview->pause();
    setPausedPattern();
}

void MainWindowController::seekMusic(QObject*)
{
    if (m_musicfile == nullptr)
        return;
    m_previewMode = PreviewMode::Clip;
    const double start = ClipModel::toSeconds(m_clipModel->startUs());
    // From idle the player starts at the clip's start itself, so the window never waits for it to open. With
    // fades or loudness on, the clip always starts afresh, heard as the ringtone will be.
    const QString filters = m_clipEditor->filterChain();
    if (!m_preview->isPlaying() || !filters.isEmpty()) {
        startPreviewAt(start, filters);
        setPlayingPattern();
        return;
    }
    slider().setCurrentPosition(static_cast<float>(start));
    m_preview->seekToPercent(seekPercent(static_cast<float>(start), slider().totalDuration()));
    if (m_preview->isPaused())
        m_preview->resume();
    setPlayingPattern();
}

void MainWindowController::seekPlayMusic(const Notification*)
{
    if (!m_preview->isPlaying())
        return;
    // A playhead put outside the clip while it plays is a wish to hear there: the clip no longer holds it.
    const double position = slider().currentPosition();
    const bool inClip = position >= ClipModel::toSeconds(m_clipModel->startUs()) &&
                        position < ClipModel::toSeconds(m_clipModel->endUs());
    if (!inClip)
        m_previewMode = PreviewMode::FromPlayhead;
    m_preview->seekToPercent(seekPercent(slider().currentPosition(), slider().totalDuration()));
}

void MainWindowController::processCallback(float seconds)
{
    // Between a loop's passes the playhead already waits at the clip's start.
    if (m_preview->isInGap())
        return;
    slider().setCurrentPosition(seconds);
    if (!m_preview->isPlaying() || m_musicfile == nullptr)
        return;
    const float position = slider().currentPosition();
    if (m_previewMode == PreviewMode::FromPlayhead) {
        // The player holds at the file's end: nothing more to hear.
        if (position >= slider().totalDuration()) {
            stopPreview();
            setIdlePattern();
        }
        return;
    }
    const auto end = static_cast<float>(ClipModel::toSeconds(m_clipModel->endUs()));
    if (position < end) {
        // The end falls before the next regular report: ask once more just when it is due.
        if (!m_preview->isPaused() && end - position < PreviewSession::PositionInterval)
            m_preview->queryPositionAfter(end - position);
        return;
    }
    clipPassEnded();
}

// "Play clip" reached the clip's end: it stops there, back at the clip's start, or goes round again.
void MainWindowController::clipPassEnded()
{
    const double start = ClipModel::toSeconds(m_clipModel->startUs());
    slider().setCurrentPosition(static_cast<float>(start));
    if (!loopBox().isChecked()) {
        stopPreview();
        setIdlePattern();
        return;
    }
    const QString filters = m_clipEditor->filterChain();
    // Effects are timed from the clip's start: a clip changed while it looped starts a player of its own.
    if (filters != m_preview->audioFilters() ||
        (!filters.isEmpty() && std::abs(m_preview->startSeconds() - start) > 1e-6)) {
        m_preview->startAfter(LoopGapSeconds, m_musicfile->fileName(), start, handleText(*m_w.playWindow),
                              handleText(*m_w.playView), filters);
        return;
    }
    m_preview->replayFrom(seekPercent(static_cast<float>(start), slider().totalDuration()), LoopGapSeconds);
}

void MainWindowController::setRipButtonImages(bool running)
{
    ripButton().setImage(Image::named(running ? "stop generate-1" : "generate-1"));
    ripButton().setAlternateImage(Image::named(running ? "stop generate-2" : "generate-2"));
    // The skin's ink on amber, paper on coral.
    const QColor ink(0x1a, 0x1e, 0x28);
    const QColor paper(0xf5, 0xf7, 0xfb);
    ripButton().setLabel(running ? tr("Stop") : tr("Generate"),
                         running ? ImageButton::Glyph::Square : ImageButton::Glyph::Wave, running ? paper : ink);
    ripButton().setAccessibleName(ripButton().text());
}

void MainWindowController::Rip(QObject*)
{
    if (m_musicfile == nullptr || !m_clipEditor->acceptPress())
        return;
    if (m_job->isRunning()) {
        // The job winds down by itself within a second (an upload at its next call to the phone); the window
        // is the user's again at once.
        m_job->stop();
        ripProgress().setProgressValue(0.0);
        setRipButtonImages(false);
        m_clipEditor->jobEnded(true);
        return;
    }
    if (!m_clipEditor->mayGenerate())
        return;
    const QString folder = Settings::expandHome(outPutPathTextField().text());
    // A blank or relative folder means nothing to the job; one that can't be written it names itself.
    if (folder.isEmpty() || QDir::isRelativePath(folder)) {
        Alerts::error(tr("The ringtone can't be saved there. %1").arg(Settings::outputFolderProblem(folder)));
        return;
    }
    if (m_job->start(m_musicfile, folder, m_clipEditor->filterChain())) {
        setRipButtonImages(true);
        m_clipEditor->jobStarted();
    }
}

void MainWindowController::ripProgressed(double fraction)
{
    ripProgress().setProgressValue(static_cast<float>(fraction));
}

void MainWindowController::ripFinish(const ConversionJob::Result& result)
{
    setRipButtonImages(false);
    ripProgress().setProgressValue(0.0);
    m_clipEditor->jobEnded(result.outcome == ConversionJob::Outcome::Stopped);
    switch (result.outcome) {
    case ConversionJob::Outcome::Success:
        if (Alerts::ringtoneMade(m_names.shown(result.outputPath),
                                 {result.copiedToPhone, nameOnPhone(result), result.alertTone, result.reloadHeard}))
            showInFolder(result.outputPath);
        break;
    case ConversionJob::Outcome::FolderFailed:
    case ConversionJob::Outcome::ConversionFailed:
        Alerts::error(FailureText::forConversion(result));
        break;
    case ConversionJob::Outcome::UploadFailed:
        Alerts::error(FailureText::forUpload(uploadError(result.phoneError)));
        break;
    case ConversionJob::Outcome::Stopped:
        break;
    }
}

// The phone gives an upload the next free name rather than replace a ringtone it has; the alert says so.
QString MainWindowController::nameOnPhone(const ConversionJob::Result& result)
{
    return result.nameOnPhone == QFileInfo(result.outputPath).completeBaseName() ? QString() : result.nameOnPhone;
}

PhoneError MainWindowController::uploadError(PhoneError error) const
{
    // A phone whose detach has been announced meanwhile is the reason, whatever the copy itself reported.
    const bool unnamed = !error || error.cause == PhoneError::Cause::TransferFailed;
    if (unnamed && !m_isiPhoneConnected)
        error.cause = PhoneError::Cause::Detached;
    return error;
}

void MainWindowController::selectOutPutFilePath(QObject*)
{
    OpenPanelOptions options;
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.allowsMultipleSelection = false;
    options.directory = startFolderFor(outPutPathTextField().text());
    const std::optional<QStringList> paths = Panels::handler().runOpenPanel(options);
    if (!paths || paths->isEmpty())
        return;
    outPutPathTextField().setText(m_names.recovered(paths->first()));
    outputFolderEdited();
}

QString MainWindowController::startFolderFor(const QString& text)
{
    // The folder shown, or the nearest one above it that exists: a folder still to be made has a parent.
    QFileInfo folder(Settings::expandHome(text));
    if (folder.filePath().isEmpty() || folder.isRelative())
        return QDir::homePath();
    while (!folder.isDir() && folder.absolutePath() != folder.absoluteFilePath())
        folder.setFile(folder.absolutePath());
    return folder.isDir() ? folder.absoluteFilePath() : QDir::homePath();
}

void MainWindowController::outputFolderEdited()
{
    QString problem;
    const QString typed = outPutPathTextField().text();
    if (!m_settings->setOutputFolder(typed, &problem, m_names.bytes(Settings::expandHome(typed)))) {
        // The folder that was last fine stays; the user is told why the new one isn't.
        outPutPathTextField().setText(m_settings->outputFolder());
        Alerts::error(tr("Ringtones can't be saved in that folder. %1").arg(problem));
        return;
    }
    outPutPathTextField().setText(m_settings->outputFolder());
}

void MainWindowController::showInFolder(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!Workspace::openURL(QUrl::fromLocalFile(folder)))
        Alerts::couldNotOpen(tr("the folder"), folder);
}

void MainWindowController::editRingtone(QObject*)
{
    if (m_preview->isPlaying())
        stopPreview();
    ringtoneManager().editRingtone();
}

void MainWindowController::closeEditRingtone(QObject*)
{
    if (m_manager)
        m_manager->closeEditRingtone();
}

RingtoneManagerController& MainWindowController::ringtoneManager()
{
    if (!m_manager)
        m_manager = std::make_unique<RingtoneManagerController>(m_w.makeManager(), *m_phoneWorker);
    return *m_manager;
}

void MainWindowController::help(QObject*)
{
    const QString page = Bundle::resourcePath() + "/help/" + HelpPage::fileName(QLocale());
    if (!Workspace::openURL(QUrl::fromLocalFile(page)))
        Alerts::couldNotOpen(tr("the help page"), page);
}

void MainWindowController::home(QObject*)
{
    if (!Workspace::openURL(QUrl(AppConfigure::HomePageUrl)))
        Alerts::couldNotOpen(tr("the home page"), AppConfigure::HomePageUrl);
}

AboutBox& MainWindowController::aboutBox()
{
    if (m_aboutBox)
        return *m_aboutBox;
    m_aboutBox = std::make_unique<AboutBox>(m_w.makeAbout());
    m_aboutBox->setTexts(applicationName(),
                         Bundle::infoDictionary().value("ProductVersion", QStringLiteral("unknown")).toString());
    m_aboutBox->setLinks();
    // The links open their pages themselves; one that can't be opened is said so here.
    for (LinkButton* link : {&m_aboutBox->aboutHomePage(), &m_aboutBox->aboutAboutSupport()})
        connect(link, &LinkButton::linkNotOpened, this,
                [](const QUrl& url) { Alerts::couldNotOpen(tr("the page"), url.toString()); });
    return *m_aboutBox;
}

void MainWindowController::about(QObject*)
{
    aboutBox().about();
}

void MainWindowController::closeabout(QObject*)
{
    // Nothing to close before the box was ever made.
    if (m_aboutBox)
        m_aboutBox->closeabout();
}

void MainWindowController::registerObservers()
{
    // The window's own slider only: another slider in the process moves nothing here.
    connect(&slider(), &Slider::selectionRangeStartPositionChanged, this,
            [this] { SliderSetStartPositionNotification(nullptr); });
    connect(&slider(), &Slider::selectionRangeEndPositionChanged, this,
            [this] { SliderSetEndPositionNotification(nullptr); });
    connect(&slider(), &Slider::cursorReleased, this, [this] {
        m_sliderPressOpen = false;
        seekPlayMusic(nullptr);
    });
    // The attach is announced on the phone's thread: the window hears of it through its own event loop.
    connect(m_phoneWorker.get(), &PhoneWorker::deviceMounted, this, [this] { iPhoneConnectedNotification(nullptr); });
    connect(m_phoneWorker.get(), &PhoneWorker::deviceUnMounted, this,
            [this] { iPhoneDisConnectedNotification(nullptr); });
}
