#include "app/MainWindowController.h"

#include "app/AppConfigure.h"
#include "app/ImageButton.h"
#include "media/MediaCallbacks.h"
#include "media/ffmpeg.h"
#include "media/ffplay.h"
#include "platform/kit/Application.h"
#include "platform/kit/Bundle.h"
#include "platform/kit/Image.h"
#include "platform/kit/MainThread.h"
#include "platform/kit/NotificationCenter.h"
#include "platform/kit/Panels.h"
#include "platform/kit/RepeatingTimer.h"
#include "platform/kit/Sleep.h"
#include "platform/kit/Workspace.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"
#include "ui/timefield/XLTimeFormatter.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Held around each playback position query, nowhere else.
std::mutex& playbackLock()
{
    static std::mutex lock;
    return lock;
}

void setEnabled(QWidget* control, bool enabled)
{
    if (control != nullptr)
        control->setEnabled(enabled);
}

void setText(QLineEdit* field, const QString& text)
{
    if (field != nullptr)
        field->setText(text);
}

// Time fields take program text through their formatter, so its curTime follows.
void setText(TimeTextField* field, const QString& text)
{
    if (field != nullptr)
        field->setStringValue(text);
}

void setMaxTime(TimeTextField* field, float seconds)
{
    if (field != nullptr && field->formatter() != nullptr)
        field->formatter()->setMaxTime(seconds);
}

int curTime(TimeTextField* field)
{
    return field != nullptr && field->formatter() != nullptr ? field->formatter()->curTime() : 0;
}

void setText(QLabel* label, const QString& text)
{
    if (label != nullptr)
        label->setText(text);
}

} // namespace

MainWindowController::MainWindowController(QObject* parent) : QObject(parent)
{
}

MainWindowController::~MainWindowController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_isplayingMusic)
        ffplay_do_Stop();
    if (m_isRiping)
        doStop();
    waitForThreads(30.0);
}

void MainWindowController::threadStarted()
{
    std::lock_guard guard(m_threadsMutex);
    ++m_runningThreads;
}

void MainWindowController::threadFinished()
{
    std::lock_guard guard(m_threadsMutex);
    --m_runningThreads;
    m_threadsDone.notify_all();
}

bool MainWindowController::waitForThreads(double seconds)
{
    std::unique_lock guard(m_threadsMutex);
    return m_threadsDone.wait_for(guard, std::chrono::duration<double>(seconds),
                                  [this] { return m_runningThreads == 0; });
}

void MainWindowController::awakeFromNib()
{
    m_appMenuDict.clear();
    initApp();
    m_musicfile.reset();

    if (slider != nullptr) {
        slider->setImageHoleBackground(Image::named("bg_time"));
        slider->setImageBackground(Image::named("time_bg"));
        slider->setImageForeground(Image::named("time"));
        slider->setImageUpperCursor(Image::named("TimeTick"));
        slider->setImageLeftTriangle(Image::named("starttick_left"));
        slider->setImageRightTriangle(Image::named("starttick_right"));
    }
    if (closeButton != nullptr) {
        closeButton->setIcon(QIcon(QPixmap::fromImage(Image::named("close_1").qimage())));
        connect(closeButton, &QAbstractButton::clicked, this, [this] { closemainwindow(closeButton); });
        closeButton->setEnabled(true);
    }
    for (TimeTextField* field : {startTimeTextField, endTimeTextField}) {
        if (field == nullptr)
            continue;
        field->setFormatter(std::make_shared<XLTimeFormatter>());
        field->setStringValue("00:00:00");
    }
    setText(outPutPathTextField, QDir::homePath() + "/Desktop");
    m_isiPhoneConnected = false;
    m_isRiping = false;
    m_isplayingMusic = false;
    playbackLock();
    registerObservers();
    m_positionTimer = new RepeatingTimer(
        2.0, [this] { loadPosTimer(m_positionTimer); }, this);
    if (slider != nullptr)
        slider->setCurrentPosition(0);
    if (aboutHomePage != nullptr)
        aboutHomePage->setText(AppConfigure::HomePageUrl);
    if (aboutAboutSupport != nullptr)
        aboutAboutSupport->setText(AppConfigure::SupportUrl);
    buttonStatus();
    if (ripButton != nullptr) {
        ripButton->setImage(Image::named("generate-1"));
        ripButton->setAlternateImage(Image::named("generate-2"));
    }
    if (helpbutton != nullptr)
        helpbutton->setText("Help");
    if (Aboutbutton != nullptr)
        Aboutbutton->setText("About");
    if (Homepagebutton != nullptr)
        Homepagebutton->setText("Homepage");
}

void MainWindowController::initApp()
{
    if (mainMenu != nullptr)
        getMenuItems(mainMenu);
    const QStringList titles = m_appMenuDict.keys();

    const QVariantMap info = Bundle::infoDictionary();
    // An unreadable information file still gives a usable window: the name of the build stands in.
    const QString name = info.value("CFBundleName", QStringLiteral("Brevallo")).toString();
    const QString version = info.value("ProductVersion", QStringLiteral("unknown")).toString();

    setText(aboutAppNameText, name);
    setText(aboultCopyRightText, QString("Copyright \u00a9 2026 %1.").arg(AppConfigure::Studio));
    if (window != nullptr)
        window->setWindowTitle(name);
    for (const QString& title : titles) {
        QAction* item = m_appMenuDict.value(title);
        if (title == "About @")
            item->setText(QString("About %1").arg(name));
        else if (title == "Hide @")
            item->setText(QString("Hide %1").arg(name));
        else if (title == "Quit @")
            item->setText(QString("Quit %1").arg(name));
        else
            item->setText(title);
    }
    setText(versionTextField, QString("All rights reserved. Version %1").arg(version));
}

void MainWindowController::getMenuItems(QWidget* menu)
{
    if (menu == nullptr)
        return;
    for (QAction* item : menu->actions()) {
        if (!item->text().isEmpty())
            m_appMenuDict.insert(item->text(), item);
        if (item->menu() != nullptr && !item->menu()->actions().isEmpty())
            getMenuItems(item->menu());
    }
}

void MainWindowController::buttonStatus()
{
    const bool hasFile = m_musicfile != nullptr;
    if (slider != nullptr)
        slider->setEnableSlider(hasFile);
    setEnabled(fileTextField, hasFile);
    setEnabled(startTimeTextField, hasFile);
    setEnabled(endTimeTextField, hasFile);
    setEnabled(outPutPathTextField, hasFile);
    setEnabled(clickBox, m_isiPhoneConnected);
    setEnabled(ripButton, hasFile);
    setEnabled(playButton, hasFile);
    setEnabled(stopButton, hasFile);
    setEnabled(seekPlayButton, hasFile);
    setEnabled(setOutPutPathButton, hasFile);
    setEnabled(ringtoneEditButton, m_isiPhoneConnected);
}

void MainWindowController::iPhoneConnectedNotification(const Notification*)
{
    m_isiPhoneConnected = true;
    if (clickBox != nullptr)
        clickBox->setChecked(true);
    buttonStatus();
}

void MainWindowController::iPhoneDisConnectedNotification(const Notification*)
{
    m_isiPhoneConnected = false;
    if (clickBox != nullptr)
        clickBox->setChecked(false);
    buttonStatus();
}

void MainWindowController::windowWillClose(const Notification*)
{
    Application::terminate();
}

void MainWindowController::closemainwindow(QObject*)
{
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
    if (m_isplayingMusic) {
        ffplay_do_Stop();
        m_isplayingMusic = false;
    }
    OpenPanelOptions options;
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = false;
    options.allowedFileTypes = acceptedFileTypes();
    const std::optional<QStringList> paths = Panels::handler().runOpenPanel(options);
    if (!paths || paths->isEmpty())
        return;
    const QString path = paths->first();
    if (!initFile(path))
        return;
    setText(fileTextField, path);
}

bool MainWindowController::initFile(const QString& path)
{
    const qint64 microseconds = getMediaDuration(path.toUtf8().constData());
    const qint32 duration = static_cast<qint32>(microseconds / 1000000);
    // A clip of nothing can't be previewed or converted; keep what was loaded and say so.
    if (duration <= 0) {
        Panels::handler().runAlert("Infomation", QString("\"%1\" can't be used: it can't be read, or it is shorter "
                                                         "than one second. Please choose another file.")
                                                     .arg(QFileInfo(path).fileName()));
        return false;
    }
    m_musicfile.reset();
    setMaxTime(startTimeTextField, static_cast<float>(duration));
    setMaxTime(endTimeTextField, static_cast<float>(duration));
    if (slider != nullptr) {
        slider->setTotalDuration(static_cast<float>(duration));
        slider->setSelectionRangeEndPosition(static_cast<float>(duration));
    }
    m_musicfile = Musicfile::initWithDictionary(
        {{Musicfile::FileNameKey, path}, {Musicfile::FileDurationKey, duration}, {Musicfile::FileTitleKey, QString()}});
    SliderSetEndPositionNotification(nullptr);
    // The new record starts at 0; so must the handle and the field, or they would show another clip.
    if (slider != nullptr)
        slider->setSelectionRangeStartPosition(0.0f);
    SliderSetStartPositionNotification(nullptr);
    buttonStatus();
    setEnabled(playButton, true);
    setEnabled(stopButton, false);
    setEnabled(seekPlayButton, true);
    return true;
}

QString MainWindowController::timeText(float seconds)
{
    const int s = static_cast<int>(seconds);
    const int hours = static_cast<int>(seconds / 3600.0f);
    return QString::asprintf("%02d:%02d:%02d", hours, (s % 3600) / 60, s % 60);
}

void MainWindowController::SliderSetStartPositionNotification(const Notification*)
{
    if (slider == nullptr)
        return;
    const float position = slider->selectionRangeStartPosition();
    if (m_musicfile != nullptr)
        m_musicfile->setStartTime(position);
    setText(startTimeTextField, timeText(position));
}

void MainWindowController::SliderSetEndPositionNotification(const Notification*)
{
    if (slider == nullptr)
        return;
    const float position = slider->selectionRangeEndPosition();
    if (m_musicfile != nullptr)
        m_musicfile->setendTime(position);
    setText(endTimeTextField, timeText(position));
}

void MainWindowController::controlTextDidEndEditing(const Notification*)
{
    if (startTimeTextField == nullptr || startTimeTextField->text().isEmpty())
        return;
    if (slider != nullptr) {
        slider->setSelectionRangeStartPosition(static_cast<float>(curTime(startTimeTextField)));
        slider->setSelectionRangeEndPosition(static_cast<float>(curTime(endTimeTextField)));
    }
    SliderSetStartPositionNotification(nullptr);
    SliderSetEndPositionNotification(nullptr);
}

void MainWindowController::setPlayingPattern()
{
    setEnabled(playButton, false);
    setEnabled(stopButton, true);
    setEnabled(seekPlayButton, false);
}

void MainWindowController::setPausedPattern()
{
    setEnabled(playButton, true);
    setEnabled(stopButton, false);
    setEnabled(seekPlayButton, true);
}

void MainWindowController::stopPreview()
{
    if (slider != nullptr)
        slider->setCurrentPosition(0);
    ffplay_do_Stop();
    m_isplayingMusic = false;
}

namespace {

QByteArray handleText(const QWidget* widget)
{
    const WId handle = widget != nullptr ? widget->effectiveWinId() : 0;
    return QByteArray::number(static_cast<int>(handle));
}

// The share of the timeline that a position is; a file without length has nowhere to go but its start.
float seekPercent(float position, float duration)
{
    return duration > 0.0f ? position / duration * 100.0f : 0.0f;
}

} // namespace

void MainWindowController::playMusic(QObject*)
{
    if (m_isplayingMusic) {
        ffplay_do_Pause();
    } else {
        const int generation = ++m_playGeneration;
        threadStarted();
        std::thread([this, record = m_musicfile, window = handleText(playWindow), view = handleText(playView),
                     generation] {
            playThread(record, window, view, generation);
            threadFinished();
        }).detach();
    }
    setPlayingPattern();
    m_ispauseMusic = false;
}

void MainWindowController::playThread(std::shared_ptr<Musicfile> record, QByteArray windowHandle, QByteArray viewHandle,
                                      int generation)
{
    if (record == nullptr)
        return;
    m_isplayingMusic = true;
    const int result =
        ffplay_initPlay(record->fileName().toUtf8().constData(), windowHandle.constData(), viewHandle.constData());
    performOnMainThread(
        [generation, failed = result != 0](MainWindowController& self) { self.previewEnded(generation, failed); });
}

void MainWindowController::previewEnded(int generation, bool failed)
{
    // A later preview owns the flags and the buttons now.
    if (generation != m_playGeneration)
        return;
    // Whether it never started or ran to the end of the file, nothing plays: back to idle, so Play starts
    // a new preview instead of toggling a player that is gone.
    m_isplayingMusic = false;
    m_ispauseMusic = false;
    if (m_musicfile != nullptr)
        setPausedPattern();
    if (failed)
        Panels::handler().runAlert("Infomation", "The preview can't start: the file can't be played, or no sound "
                                                 "device is available.");
}

void MainWindowController::stopMusic(QObject*)
{
    ffplay_do_Pause();
    setPausedPattern();
    m_ispauseMusic = true;
}

void MainWindowController::seekMusic(QObject* sender)
{
    if (!m_isplayingMusic) {
        playMusic(sender);
        Sleep::seconds(1.0);
    }
    if (slider != nullptr)
        ffplay_seekToPos(seekPercent(slider->selectionRangeStartPosition(), slider->totalDuration()));
    if (m_ispauseMusic)
        playMusic(sender);
    setPlayingPattern();
}

void MainWindowController::seekPlayMusic(const Notification*)
{
    if (!m_isplayingMusic || slider == nullptr)
        return;
    ffplay_seekToPos(seekPercent(slider->currentPosition(), slider->totalDuration()));
}

void MainWindowController::loadPosTimer(RepeatingTimer*)
{
    std::lock_guard guard(playbackLock());
    ffplay_getProgress(getPos);
}

void MainWindowController::callbackNotification(const Notification& notification)
{
    const QVariantMap userInfo = notification.userInfo;
    performOnMainThread([userInfo](MainWindowController& self) { self.processCallback(userInfo); });
}

void MainWindowController::processCallback(const QVariantMap& userInfo)
{
    if (slider == nullptr)
        return;
    slider->setCurrentPosition(userInfo.value(MediaCallbacks::CurPosKey).toFloat());
    const float position = slider->currentPosition();
    if (position < slider->totalDuration() && position < slider->selectionRangeEndPosition())
        return;
    const bool wasPlaying = m_isplayingMusic;
    stopPreview();
    // Nothing plays any more: offer play and seek again instead of a stop button that does nothing.
    if (wasPlaying)
        setPausedPattern();
}

void MainWindowController::ripProgressCallbackNotification(const Notification& notification)
{
    const QVariantMap userInfo = notification.userInfo;
    performOnMainThread([userInfo](MainWindowController& self) { self.ripprocessCallback(userInfo); });
}

void MainWindowController::ripprocessCallback(const QVariantMap&)
{
}

void MainWindowController::ripFinish(const Notification*)
{
}

void MainWindowController::help(QObject*)
{
    Workspace::openURL(QUrl::fromLocalFile(Bundle::resourcePath() + "/help/brevallo.html"));
}

void MainWindowController::home(QObject*)
{
    Workspace::openURL(QUrl(AppConfigure::HomePageUrl));
}

void MainWindowController::about(QObject*)
{
    Panels::handler().runModalForWindow(aboultDlg);
    if (aboultDlg != nullptr)
        aboultDlg->hide();
}

void MainWindowController::closeabout(QObject*)
{
    Panels::handler().stopModal();
}

void MainWindowController::registerObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, MediaCallbacks::CallbackNotification, nullptr,
                       [this](const Notification& n) { callbackNotification(n); });
    center.addObserver(this, SliderSetSelectionRangeStartPosition, nullptr,
                       [this](const Notification& n) { SliderSetStartPositionNotification(&n); });
    center.addObserver(this, SliderSetSelectionRangeEndPosition, nullptr,
                       [this](const Notification& n) { SliderSetEndPositionNotification(&n); });
    center.addObserver(this, DeviceMountNotification, nullptr,
                       [this](const Notification& n) { iPhoneConnectedNotification(&n); });
    center.addObserver(this, DeviceUnMountNotification, nullptr,
                       [this](const Notification& n) { iPhoneDisConnectedNotification(&n); });
    center.addObserver(this, MediaCallbacks::RipProgressCallbackNotification, nullptr,
                       [this](const Notification& n) { ripProgressCallbackNotification(n); });
    // Posted by the conversion thread; the button and the alert belong to the GUI thread.
    center.addObserver(this, RipFinishNotification, nullptr, [this](const Notification&) {
        performOnMainThread([](MainWindowController& self) { self.ripFinish(nullptr); });
    });
    center.addObserver(this, SliderSetCursorCurrentPositionByMouseUp, nullptr,
                       [this](const Notification& n) { seekPlayMusic(&n); });
}

void MainWindowController::performOnMainThread(std::function<void(MainWindowController&)> work)
{
    QPointer<MainWindowController> self(this);
    MainThread::perform([self, work = std::move(work)] {
        if (self)
            work(*self);
    });
}
