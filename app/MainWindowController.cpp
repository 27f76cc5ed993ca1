/*
 * Runs the main window's work: loading a file, choosing a clip, previewing it, converting it and
 * managing the phone's ringtones. initFile() replaces the current record, and the slider then
 * feeds the clip's limits into both the record and the time fields. Preview and conversion each
 * run on a detached thread and report back through notifications or performOnMainThread(), so
 * their results reach the controls on the GUI thread. awakeFromNib() has to run first, because it
 * prepares the fields and registers the observers. The destructor waits until the threads have
 * checked out.
 */
#include "app/MainWindowController.h"

#include "app/AppConfigure.h"
#include "app/ImageButton.h"
#include "app/RingtoneTableView.h"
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
#include "ringtones/iphoneController.h"
#include "ui/skin/EditRingtoneWindow.h"
#include "ui/skin/LinkButton.h"
#include "ui/skin/Progress.h"
#include "ui/skin/ToolkitButton.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"
#include "ui/timefield/XLTimeFormatter.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <array>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Held around each playback position query, nowhere else.
std::mutex& playbackLock()
{
    // A local static is made on first use, and C++ guarantees that this happens once even when
    // threads race for it.
    static std::mutex lock;
    return lock;
}

// Accepts a null control, as do the helpers below, so the controller also works with an interface
// that lacks some of them.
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

// Sets the highest time the field's formatter knows, which is the length of the loaded file.
void setMaxTime(TimeTextField* field, float seconds)
{
    if (field != nullptr && field->formatter() != nullptr)
        field->formatter()->setMaxTime(seconds);
}

// Reads the time as whole seconds from the formatter and not from the text; without a field or
// formatter it is 0.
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

// The observers go first, so a thread that is still finishing can't call back into a
// half-destroyed controller. The flag then covers a job that hasn't reached the converter yet:
// ripThread() checks it before starting one.
MainWindowController::~MainWindowController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    m_stopRequested = true;
    // A stop sent before a thread's player or converter has begun is lost, so keep sending it until every
    // thread that uses this controller has checked out.
    while (!waitForThreads(0.05)) {
        ffplay_do_Stop();
        if (m_jobRunning)
            doStop();
    }
}

// Called by the starting side before the thread exists. Counting inside the new thread would leave
// a gap in which waitForThreads() sees 0 and the controller is destroyed under it.
void MainWindowController::threadStarted()
{
    std::lock_guard guard(m_threadsMutex);
    ++m_runningThreads;
}

// Must be the thread's last use of the controller. Notifying under the lock keeps a waiter from
// returning, and destroying the condition variable, before the notification is done.
void MainWindowController::threadFinished()
{
    std::lock_guard guard(m_threadsMutex);
    --m_runningThreads;
    m_threadsDone.notify_all();
}

// True once no thread is left, at once if none was running; false when the time runs out first.
bool MainWindowController::waitForThreads(double seconds)
{
    std::unique_lock guard(m_threadsMutex);
    return m_threadsDone.wait_for(guard, std::chrono::duration<double>(seconds),
                                  [this] { return m_runningThreads == 0; });
}

// Brings the controls to their starting state: pictures, empty times, default folder, idle
// buttons. The menu dictionary is cleared before initApp() fills it, and the buttons are set only
// after the connection and playback flags have their first values.
void MainWindowController::awakeFromNib()
{
    m_editRingtoneNames.reset();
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
        closeButton->setNormalImage(Image::named("close_1"));
        closeButton->setImage(closeButton->normalImage());
        closeButton->setOnImage(Image::named("close_2"));
        closeButton->setDownImage(Image::named("close_3"));
        closeButton->setOverAction(&MainWindowController::closemainwindow, this);
        closeButton->setEnabled(true);
    }
    for (TimeTextField* field : {startTimeTextField, endTimeTextField}) {
        if (field == nullptr)
            continue;
        // The formatter goes in before the text, because setStringValue() passes the text through
        // it.
        field->setFormatter(std::make_shared<XLTimeFormatter>());
        field->setStringValue("00:00:00");
    }
    // Only a suggestion at this point: the folder is checked, and created if need be, when a
    // conversion starts.
    setText(outPutPathTextField, QDir::homePath() + "/Desktop");
    m_isiPhoneConnected = false;
    m_isRiping = false;
    m_isplayingMusic = false;
    registerObservers();
    m_positionTimer = new RepeatingTimer(
        2.0, [this] { loadPosTimer(m_positionTimer); }, this);
    if (slider != nullptr)
        slider->setCurrentPosition(0);
    if (aboutHomePage != nullptr)
        aboutHomePage->setLinkAttribute(AppConfigure::HomePageUrl);
    if (aboutAboutSupport != nullptr)
        aboutAboutSupport->setLinkAttribute(AppConfigure::SupportUrl);
    buttonStatus();
    setRipButtonImages(false);
    if (clickBox != nullptr) {
        // The choice is mirrored in a member so that the conversion thread can read it without
        // touching the check box, which belongs to the GUI thread.
        m_copyToPhone = clickBox->isChecked();
        connect(clickBox, &QCheckBox::toggled, this, [this](bool checked) { m_copyToPhone = checked; });
    }
    if (helpbutton != nullptr)
        helpbutton->setwordstype("Help");
    if (Aboutbutton != nullptr)
        Aboutbutton->setwordstype("About");
    if (Homepagebutton != nullptr)
        Homepagebutton->setwordstype("Homepage");
}

// Fills in the texts that depend on the product's name and version. Menu items are found by their
// original titles, so "About @", "Hide @" and "Quit @" must match to the letter.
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

// Walks the menu and its submenus and records each item under its text. Separators have no text
// and are left out, and of two items with the same text the later one replaces the earlier.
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

// Derives the enabled controls from two facts, whether a file is loaded and whether a phone is
// connected. It knows nothing of playback and enables Play, Pause and Play clip together, so a
// caller with a file loaded has to set those three afterwards.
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
    // Ticking the box also sets m_copyToPhone through its toggled signal, so the next conversion
    // is copied to the phone unless the user unticks it.
    if (clickBox != nullptr)
        clickBox->setChecked(true);
    buttonStatusKeepingPlayback();
}

void MainWindowController::iPhoneDisConnectedNotification(const Notification*)
{
    m_isiPhoneConnected = false;
    // Clears m_copyToPhone the same way, so a job that ends after the phone has gone doesn't try
    // to upload.
    if (clickBox != nullptr)
        clickBox->setChecked(false);
    buttonStatusKeepingPlayback();
}

// Refreshes the controls without disturbing a preview. While one plays, Play is off and Pause on;
// buttonStatus() would switch them all on when a phone is plugged in, so the three states are
// saved before it and put back after. Without a file its answer stands and all three stay off.
void MainWindowController::buttonStatusKeepingPlayback()
{
    const std::array<QAbstractButton*, 3> buttons{playButton, stopButton, seekPlayButton};
    std::array<bool, 3> enabled{};
    for (size_t i = 0; i < buttons.size(); ++i)
        enabled[i] = buttons[i] != nullptr && buttons[i]->isEnabled();
    buttonStatus();
    if (m_musicfile == nullptr)
        return;
    for (size_t i = 0; i < buttons.size(); ++i)
        setEnabled(buttons[i], enabled[i]);
}

void MainWindowController::windowWillClose(const Notification*)
{
    stopWorkForExit();
    Application::terminate();
}

void MainWindowController::closemainwindow(QObject*)
{
    stopWorkForExit();
    Application::terminate();
}

// Gives a running conversion up to 20 seconds to end, so that the converter can take its
// unfinished file away before the process goes. Without a job it returns at once.
void MainWindowController::stopWorkForExit()
{
    if (!m_jobRunning)
        return;
    m_stopRequested = true;
    doStop();
    // The wait below counts the preview's thread too, so a preview left playing could use up the
    // whole time.
    if (m_isplayingMusic)
        ffplay_do_Stop();
    waitForThreads(20.0);
}

// Extensions without the dot, used to filter the open dialog. Being on the list doesn't make a
// file usable; initFile() decides that from its duration.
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
    // The preview ends before the dialog opens, and stays ended if the user cancels.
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
    // A refused file leaves the earlier one loaded, so the path field must go on showing that one.
    if (!initFile(path))
        return;
    setText(fileTextField, path);
}

// Loads a file as the current record and selects all of it. Nothing is changed until the duration
// has passed the check, so a false result leaves the previous file and clip as they were.
bool MainWindowController::initFile(const QString& path)
{
    const qint64 microseconds = getMediaDuration(QFile::encodeName(path).constData());
    // Cut to whole seconds: 1999999 microseconds count as 1, and 999999 count as 0 and are
    // refused.
    const qint32 duration = static_cast<qint32>(microseconds / 1000000);
    // A clip of nothing can't be previewed or converted; keep what was loaded and say so.
    if (duration <= 0) {
        Panels::handler().runAlert("Infomation", QString("\"%1\" can't be used: it can't be read, or it is shorter "
                                                         "than one second. Please choose another file.")
                                                     .arg(QFileInfo(path).fileName()));
        return false;
    }
    // Without a record the slider handlers update only the fields, so moving the limits below
    // can't write the new file's positions into the old record.
    m_musicfile.reset();
    setMaxTime(startTimeTextField, static_cast<float>(duration));
    setMaxTime(endTimeTextField, static_cast<float>(duration));
    if (slider != nullptr) {
        slider->setTotalDuration(static_cast<float>(duration));
        slider->setSelectionRangeEndPosition(static_cast<float>(duration));
    }
    m_musicfile = Musicfile::initWithDictionary(
        {{Musicfile::FileNameKey, path}, {Musicfile::FileDurationKey, duration}, {Musicfile::FileTitleKey, QString()}});
    // Called directly to copy the slider's end into the new record and the end field. The handler
    // reads the slider and not its argument, so null will do.
    SliderSetEndPositionNotification(nullptr);
    // The new record starts at 0; so must the handle and the field, or they would show another clip.
    if (slider != nullptr)
        slider->setSelectionRangeStartPosition(0.0f);
    SliderSetStartPositionNotification(nullptr);
    buttonStatus();
    // buttonStatus() has just enabled all three playback buttons; nothing plays yet, so Pause goes
    // off again.
    setEnabled(playButton, true);
    setEnabled(stopButton, false);
    setEnabled(seekPlayButton, true);
    return true;
}

// Formats seconds as hours, minutes and seconds and drops the fraction: 3725.9 becomes 01:02:05.
QString MainWindowController::timeText(float seconds)
{
    const int s = static_cast<int>(seconds);
    const int hours = static_cast<int>(seconds / 3600.0f);
    return QString::asprintf("%02d:%02d:%02d", hours, (s % 3600) / 60, s % 60);
}

// The slider is the source for the clip's start: its position goes to the record unrounded and to
// the field as whole seconds.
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

// Takes typed times to the slider first and then back through the two handlers. Record and fields
// therefore end up with the positions the slider holds, not with the text as typed. An empty start
// field is ignored.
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

// Serves for a paused preview and for none at all: in both cases Play and Play clip are on offer.
void MainWindowController::setPausedPattern()
{
    setEnabled(playButton, true);
    setEnabled(stopButton, false);
    setEnabled(seekPlayButton, true);
}

// Ends the preview and puts the cursor back to the start. The flag is cleared here without waiting
// for the player's thread to return; the buttons are left to the caller.
void MainWindowController::stopPreview()
{
    if (slider != nullptr)
        slider->setCurrentPosition(0);
    ffplay_do_Stop();
    m_isplayingMusic = false;
}

namespace {

// Gives the window's identifier as decimal text, "0" for no widget. A child without a native
// window yields that of its nearest native parent. It is taken on the GUI thread, before the
// player's thread starts.
QByteArray handleText(const QWidget* widget)
{
    const WId handle = widget != nullptr ? widget->effectiveWinId() : 0;
    return QByteArray::number(static_cast<int>(handle));
}

// The share of the timeline that a position is; a file without length has nowhere to go but its start.
float seekPercent(float position, float duration)
{
    // Position 30 in a file of 120 gives 25.
    return duration > 0.0f ? position / duration * 100.0f : 0.0f;
}

} // namespace

// Does double duty: while a preview exists it toggles the player's pause, and otherwise it starts
// a new preview on its own thread.
void MainWindowController::playMusic(QObject*)
{
    if (m_isplayingMusic) {
        ffplay_do_Pause();
    } else {
        // Numbers the previews, so that the end of an old one can be told from the end of the
        // current one.
        const int generation = ++m_playGeneration;
        threadStarted();
        // The thread keeps its own share of the record, so opening another file meanwhile can't
        // delete the one being played.
        std::thread([this, record = m_musicfile, window = handleText(playWindow), view = handleText(playView),
                     generation] {
            playThread(record, window, view, generation);
            threadFinished();
        }).detach();
    }
    setPlayingPattern();
    m_ispauseMusic = false;
}

// Runs on the preview's thread and stays inside ffplay_initPlay() until the preview is over. A
// result other than 0 counts as a failure, which previewEnded() reports on the GUI thread.
void MainWindowController::playThread(std::shared_ptr<Musicfile> record, QByteArray windowHandle, QByteArray viewHandle,
                                      int generation)
{
    if (record == nullptr)
        return;
    m_isplayingMusic = true;
    const int result = ffplay_initPlay(QFile::encodeName(record->fileName()).constData(), windowHandle.constData(),
                                       viewHandle.constData());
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
    // With no file loaded the buttons have to stay disabled.
    if (m_musicfile != nullptr)
        setPausedPattern();
    if (failed)
        Panels::handler().runAlert("Infomation", "The preview can't start: the file can't be played, or no sound "
                                                 "device is available.");
}

// Pauses and doesn't end: the player's thread lives on and m_isplayingMusic stays set, so the next
// playMusic() toggles the pause off. m_ispauseMusic tells seekMusic() that this is needed.
void MainWindowController::stopMusic(QObject*)
{
    ffplay_do_Pause();
    setPausedPattern();
    m_ispauseMusic = true;
}

// Plays from the clip's start, starting a preview first if there is none.
void MainWindowController::seekMusic(QObject* sender)
{
    if (!m_isplayingMusic) {
        playMusic(sender);
        // Gives the new thread a moment to get its player going before the seek is sent to it.
        Sleep::seconds(1.0);
    }
    if (slider != nullptr)
        ffplay_seekToPos(seekPercent(slider->selectionRangeStartPosition(), slider->totalDuration()));
    // A paused player has to be toggled back on after the seek. One that was started just above
    // isn't toggled again, because playMusic() has cleared the flag.
    if (m_ispauseMusic)
        playMusic(sender);
    setPlayingPattern();
}

// Follows the cursor when the user lets go of it. Without a preview there is nothing to seek, so
// only the slider has moved.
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
    // The work runs later, when the notification may be gone, so its data is copied and not
    // referenced.
    const QVariantMap userInfo = notification.userInfo;
    performOnMainThread([userInfo](MainWindowController& self) { self.processCallback(userInfo); });
}

// Moves the cursor to the reported position and ends the preview at the clip's end or the file's
// end, whichever comes first: with a clip up to 40 in a file of 180, a report of 39 plays on and
// one of 40 stops.
void MainWindowController::processCallback(const QVariantMap& userInfo)
{
    if (slider == nullptr)
        return;
    slider->setCurrentPosition(userInfo.value(MediaCallbacks::CurPosKey).toFloat());
    const float position = slider->currentPosition();
    if (position < slider->totalDuration() && position < slider->selectionRangeEndPosition())
        return;
    // Read before stopPreview() clears it. A report that arrives after the preview has ended must
    // not change the buttons.
    const bool wasPlaying = m_isplayingMusic;
    stopPreview();
    // Nothing plays any more: offer play and seek again instead of a stop button that does nothing.
    if (wasPlaying)
        setPausedPattern();
}

// Builds the converter's command line in whole seconds. A clip from 12.7 to 42.5 starts at 12 and
// lasts 29, since 29.8 is cut. A clip shorter than one second would last 0, so the file's whole
// duration is asked for instead.
QStringList MainWindowController::conversionArguments(const Musicfile& record, const QString& outputPath)
{
    const double startTime = record.startTime();
    const double endTime = record.endTime();
    int length = static_cast<int>(endTime - startTime);
    if (length == 0)
        length = static_cast<int>(record.musicDuration());
    // ripThread() reads the length back from index 6, so an argument added before it means
    // changing that index too.
    return {"ffmpeg",
            "-y",
            "-vn",
            "-ss",
            QString::number(static_cast<int>(startTime)),
            "-t",
            QString::number(length),
            "-i",
            record.fileName(),
            outputPath};
}

// Finds a free name in the folder: "my.song.mp3" gives "my.song.m4a", then "my.song_0.m4a",
// "my.song_1.m4a" and so on. Only the last extension is cut off.
QString MainWindowController::outputPathFor(const QString& folder, const QString& sourcePath)
{
    const QString base = QFileInfo(sourcePath).completeBaseName();
    const auto taken = [](const QString& path) {
        const QFileInfo info(path);
        // exists() follows links and says no for one whose target is missing, so links are asked
        // about separately and their names count as taken.
        return info.exists() || info.isSymLink();
    };
    QString candidate = QString("%1/%2").arg(folder, base + ".m4a");
    for (int counter = 0; taken(candidate); ++counter)
        candidate = QString("%1/%2_%3.m4a").arg(folder, base).arg(counter);
    return candidate;
}

void MainWindowController::setRipButtonImages(bool running)
{
    if (ripButton == nullptr)
        return;
    ripButton->setImage(Image::named(running ? "stop generate-1" : "generate-1"));
    ripButton->setAlternateImage(Image::named(running ? "stop generate-2" : "generate-2"));
}

void MainWindowController::Rip(QObject*)
{
    if (m_musicfile == nullptr)
        return;
    // From the press on, until its finish, a job owns the button: a second press stops it, even before the
    // conversion itself has begun, so two jobs never run at once.
    if (m_jobRunning) {
        // The flag goes first: a job that hasn't reached the converter has nothing for doStop() to
        // stop, but it will see the flag. m_jobRunning stays set until ripFinish().
        m_stopRequested = true;
        doStop();
        // Makes ripprocessCallback() ignore progress still on its way, which would move the bar
        // off 0 again.
        m_isRiping = false;
        if (ripProgress != nullptr)
            ripProgress->setProgressValue(0.0);
        setRipButtonImages(false);
        return;
    }
    m_jobRunning = true;
    // Must be cleared before the thread starts, or the stop of an earlier job would end this one.
    m_stopRequested = false;
    setRipButtonImages(true);
    // The folder's text is read here because the field belongs to the GUI thread. Sharing the
    // record keeps it alive if another file is opened during the conversion.
    RipJob job{m_musicfile, outPutPathTextField != nullptr ? outPutPathTextField->text() : QString()};
    threadStarted();
    std::thread([this, job = std::move(job)] {
        ripThread(job);
        threadFinished();
    }).detach();
}

// Carries out one job on its own thread: check the folder, pick a name, convert, then upload if
// asked. Each way out passes through finishRip() once, which is what frees the button for the next
// job.
void MainWindowController::ripThread(RipJob job)
{
    const Musicfile& record = *job.record;
    const QString& folder = job.folder;
    // One level only: a folder whose parent is missing is refused, as is a file standing where it should be.
    // One that can't be written is named too, rather than letting the conversion's failure blame the clip.
    const QFileInfo folderInfo(folder);
    const bool made = folderInfo.isDir() || (!folderInfo.exists() && !folder.isEmpty() && QDir().mkdir(folder));
    // Asks with a new QFileInfo, because the one above may have cached what it saw before the
    // folder was made.
    if (!made || !QFileInfo(folder).isWritable()) {
        finishRip(RipResult::FolderFailed, folder);
        return;
    }
    const QString outputPath = outputPathFor(folder, record.fileName());
    const QStringList arguments = conversionArguments(record, outputPath);
    // Set before m_isRiping, so progress is never measured against the previous job's length.
    m_ripLength = arguments[6].toDouble();

    // The paths among them go over in the file system's own encoding, as every path handed to the libraries.
    std::vector<QByteArray> texts;
    for (const QString& argument : arguments)
        texts.push_back(QFile::encodeName(argument));
    // These pointers lead into `texts`, which must be complete before the first is taken and must
    // outlive the converter's run.
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());

    // The last chance to honour a stop that was pressed before the converter was there to receive
    // it.
    if (m_stopRequested) {
        finishRip(RipResult::Stopped, folder);
        return;
    }
    m_isRiping = true;
    // Returns only when the conversion has ended; 0 means that it finished.
    const int result = init(ripProgressfu, argv.data(), static_cast<int>(argv.size()));
    RipResult outcome = RipResult::Success;
    if (m_stopRequested || result != 0) {
        // The converter takes its unfinished work with it; only a file it finished before the stop is ours to
        // remove. Anything else at that name was put there by someone else meanwhile.
        if (result == 0)
            QFile::remove(outputPath);
        // A stop outranks the converter's own result, so ending a job on purpose doesn't bring up
        // the failure message.
        outcome = m_stopRequested ? RipResult::Stopped : RipResult::ConversionFailed;
    } else if (m_copyToPhone && !uploadToPhone(outputPath, record.title())) {
        // The finished file stays in the folder although the phone didn't take it.
        outcome = RipResult::UploadFailed;
    }
    finishRip(outcome, folder);
}

// Called on the conversion thread. The outcome is stored before the notification goes out, because
// ripFinish() reads it from these members and not from the notification.
void MainWindowController::finishRip(RipResult result, const QString& folder)
{
    {
        std::lock_guard guard(m_outcomeMutex);
        m_ripResult = result;
        m_ripFolder = folder;
    }
    m_isRiping = false;
    NotificationCenter::defaultCenter().postNotification(RipFinishNotification);
}

void MainWindowController::ripProgressCallbackNotification(const Notification& notification)
{
    const QVariantMap userInfo = notification.userInfo;
    performOnMainThread([userInfo](MainWindowController& self) { self.ripprocessCallback(userInfo); });
}

void MainWindowController::ripprocessCallback(const QVariantMap& userInfo)
{
    const QVariant position = userInfo.value(MediaCallbacks::CurPosKey);
    if (!m_isRiping || !position.canConvert<double>() || ripProgress == nullptr)
        return;
    // The length the converter was asked for: a clip under one second falls back to the whole file there.
    const double length = m_ripLength;
    if (length <= 0.0)
        return;
    // Position 15 of a length of 30 gives 0.5.
    ripProgress->setProgressValue(static_cast<float>(position.toDouble() / length));
}

// Ends the job on the GUI thread and tells the user how it went. The outcome is copied out so that
// the lock isn't held while an alert is open.
void MainWindowController::ripFinish(const Notification*)
{
    RipResult result;
    QString folder;
    {
        std::lock_guard guard(m_outcomeMutex);
        result = m_ripResult;
        folder = m_ripFolder;
    }
    // Frees the button before the alert is shown; from here on a press starts a new job instead of
    // stopping this one.
    m_jobRunning = false;
    setRipButtonImages(false);
    switch (result) {
    case RipResult::Success:
        Panels::handler().runAlert("Infomation", "Generate ringtone Success.");
        break;
    case RipResult::ConversionFailed:
        Panels::handler().runAlert("Infomation", "The ringtone could not be made from this clip. Check that the "
                                                 "clip starts before it ends and that the file holds sound.");
        break;
    case RipResult::UploadFailed:
        Panels::handler().runAlert("Infomation", "The ringtone was saved in the output folder, but it could not "
                                                 "be copied to the iPhone.");
        break;
    case RipResult::FolderFailed:
        Panels::handler().runAlert(
            "Infomation",
            QString("The output folder \"%1\" can't be used or created. Choose another folder.").arg(folder));
        break;
    // The user asked for this, so there is nothing to report.
    case RipResult::Stopped:
        break;
    }
}

void MainWindowController::selectOutPutFilePath(QObject*)
{
    OpenPanelOptions options;
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.allowsMultipleSelection = false;
    // Cancelling gives no paths and leaves the field as it was.
    const std::optional<QStringList> paths = Panels::handler().runOpenPanel(options);
    if (paths && !paths->isEmpty())
        setText(outPutPathTextField, paths->first());
}

// Shows the phone's ringtones in a modal window. The list is read before the table reloads,
// because the table takes its rows from it. runModalForWindow() holds this method until
// closeEditRingtone() stops the modal state, and only then is the window hidden.
void MainWindowController::editRingtone(QObject*)
{
    if (m_isplayingMusic)
        stopPreview();
    m_editRingtoneNames = ringtonesName();
    if (ringtoneNamesTableView != nullptr)
        ringtoneNamesTableView->reloadData();
    Panels::handler().runModalForWindow(editRingtoneWindow);
    if (editRingtoneWindow != nullptr)
        editRingtoneWindow->hide();
}

void MainWindowController::closeEditRingtone(QObject*)
{
    // Without the list the table has no rows, and removing or renaming returns early.
    m_editRingtoneNames.reset();
    Panels::handler().stopModal();
}

int MainWindowController::numberOfRowsInTableView(RingtoneTableView*) const
{
    return m_editRingtoneNames ? static_cast<int>(m_editRingtoneNames->size()) : 0;
}

// Looks up a table row as a position in the map's key order, so row 0 is the smallest key. No
// list, no selection (-1), a row past the end and a value that isn't a map all give nothing, which
// spares the callers these checks.
std::optional<QVariantMap> MainWindowController::ringtoneEntry(int row) const
{
    if (!m_editRingtoneNames || row < 0 || row >= m_editRingtoneNames->size())
        return std::nullopt;
    const QVariant entry = std::next(m_editRingtoneNames->cbegin(), row).value();
    if (entry.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return entry.toMap();
}

// The column is ignored: each row shows the ringtone's name.
QVariant MainWindowController::tableViewObjectValue(RingtoneTableView*, int, int row) const
{
    const std::optional<QVariantMap> entry = ringtoneEntry(row);
    return entry ? entry->value("Name") : QVariant();
}

void MainWindowController::tableViewSelectionDidChange(const Notification*)
{
    if (!m_editRingtoneNames || ringtoneNamesTableView == nullptr)
        return;
    const int row = ringtoneNamesTableView->selectedRow();
    if (row == -1) {
        setText(ringtoneNameTextField, QString());
        return;
    }
    const std::optional<QVariantMap> entry = ringtoneEntry(row);
    // An entry without a name leaves the field's text alone.
    if (entry && entry->contains("Name"))
        setText(ringtoneNameTextField, entry->value("Name").toString());
}

void MainWindowController::removeRingtone(QObject*)
{
    if (!m_editRingtoneNames || ringtoneNamesTableView == nullptr)
        return;
    const std::optional<QVariantMap> entry = ringtoneEntry(ringtoneNamesTableView->selectedRow());
    // The phone knows a ringtone by its GUID and not by its row or name, so an entry without one
    // can't be removed.
    if (!entry || !entry->contains("GUID"))
        return;
    if (!removeRingtoneFromPhone(entry->value("GUID").toString()))
        return;
    refreshRingtones();
}

void MainWindowController::renameRingtone(QObject*)
{
    if (!m_editRingtoneNames || ringtoneNamesTableView == nullptr || ringtoneNameTextField == nullptr)
        return;
    const std::optional<QVariantMap> entry = ringtoneEntry(ringtoneNamesTableView->selectedRow());
    if (!entry || !entry->contains("GUID"))
        return;
    // If the phone refuses, the typed name stays in the field for another try.
    if (!renameRingtoneOnPhone(ringtoneNameTextField->text(), entry->value("GUID").toString()))
        return;
    refreshRingtones();
}

// Reads the list from the phone again, so the table shows what is really there after a change. If
// it can't be read the table becomes empty. The name field is cleared because the rows may have
// moved.
void MainWindowController::refreshRingtones()
{
    m_editRingtoneNames = ringtonesName();
    if (ringtoneNamesTableView != nullptr)
        ringtoneNamesTableView->reloadData();
    setText(ringtoneNameTextField, QString());
}

std::optional<QVariantMap> MainWindowController::ringtonesName() const
{
    return upSongiphoneController != nullptr ? upSongiphoneController->ringtonesName() : std::nullopt;
}

bool MainWindowController::removeRingtoneFromPhone(const QString& guid) const
{
    return upSongiphoneController != nullptr && upSongiphoneController->removeRingtone(guid);
}

bool MainWindowController::renameRingtoneOnPhone(const QString& name, const QString& guid) const
{
    return upSongiphoneController != nullptr && upSongiphoneController->renameRingtone(name, guid);
}

// Runs on the conversion thread. Without a phone library it returns false, which ripThread()
// reports as a failed upload.
bool MainWindowController::uploadToPhone(const QString& path, const QString& title) const
{
    return upSongiphoneController != nullptr && upSongiphoneController->upSong(path, title);
}

void MainWindowController::help(QObject*)
{
    Workspace::openURL(QUrl::fromLocalFile(Bundle::resourcePath() + "/help/brevallo.html"));
}

void MainWindowController::home(QObject*)
{
    Workspace::openURL(QUrl(AppConfigure::HomePageUrl));
}

// Waits in runModalForWindow() until closeabout() ends the modal state, then hides the box, which
// is kept for the next time.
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

// Connects the notifications to their handlers. They are registered under `this`, so the single
// removeObserver() in the destructor drops them all. Handlers for player and converter reports
// pass their work to the GUI thread before touching a control.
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

// Queues work for the GUI thread from whichever thread calls it. The guarded pointer turns null
// when the controller is destroyed, so work still waiting then is dropped instead of running on a
// dead object.
void MainWindowController::performOnMainThread(std::function<void(MainWindowController&)> work)
{
    QPointer<MainWindowController> self(this);
    MainThread::perform([self, work = std::move(work)] {
        if (self)
            work(*self);
    });
}
