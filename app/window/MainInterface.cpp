/*
 * Builds the main window's widgets and lays them out, and makes the About box and the ringtone
 * manager when the controller asks for them. The widgets go to the controller as raw pointers,
 * while this object keeps the windows. Its event filter watches all three windows: closes are
 * passed to the controller, the first paint may start the media libraries, and the manager gets
 * its images when first shown. A file to open waits in m_fileToOpen until those libraries report
 * that they loaded.
 */
#include "app/window/MainInterface.h"

#include "app/window/AccessibleNames.h"
#include "app/window/Alerts.h"
#include "app/window/ClipEditor.h"
#include "app/window/FileDrop.h"
#include "app/window/ImageButton.h"
#include "app/window/MainWindowController.h"
#include "app/window/MediaLibraryLoader.h"
#include "app/window/PhoneStatusLine.h"
#include "app/window/RingtoneTableView.h"
#include "app/window/SuggestionChooser.h"
#include "app/workflow/AppLog.h"
#include "app/workflow/PhoneWorker.h"
#include "platform/kit/Application.h"
#include "ui/skin/CustomWindow.h"
#include "ui/skin/EditRingtoneView.h"
#include "ui/skin/EditRingtoneWindow.h"
#include "ui/skin/LinkButton.h"
#include "ui/skin/MainView.h"
#include "ui/skin/Progress.h"
#include "ui/skin/ToolkitButton.h"
#include "ui/skin/WindowStyle.h"
#include "ui/skin/XLDrawFunc.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"
#include "ui/waveform/WaveformPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The skin's body is dark: light text, quiet fields and buttons that match the header.
const char* const BodyStyle = R"(
QLabel { color: #c9cfdb; }
QLabel#section { color: #8d96a8; font-size: 11px; }
QLabel#tagline { color: #7f8aa3; font-size: 11px; }
QLabel#phoneStatus { color: #c9cfdb; font-size: 11px; }
QLineEdit { background: #161a24; color: #eef1f6; border: 1px solid #3a4152; border-radius: 4px; padding: 2px 6px;
            selection-background-color: #d99a2b; }
QLineEdit:disabled { color: #5d6577; border-color: #2b3140; }
TimeTextField[refused="true"] { border: 1px solid #ff5a4f; color: #ffb4ad; }
QPushButton { background: #2d3445; color: #e6e9ef; border: 1px solid #414a5e; border-radius: 4px;
              padding: 3px 12px; }
QPushButton:hover { background: #364058; }
QPushButton:pressed { background: #232937; }
QPushButton:disabled { color: #5d6577; background: #242937; border-color: #2b3140; }
QCheckBox { color: #c9cfdb; }
QCheckBox:disabled { color: #5d6577; }
QMenuBar { background: transparent; color: #c9cfdb; }
QMenuBar::item { background: transparent; padding: 3px 8px; }
QMenuBar::item:selected { background: #364058; border-radius: 3px; }
QTableView { background: #161a24; color: #eef1f6; border: 1px solid #3a4152; gridline-color: #2b3140;
             selection-background-color: #d99a2b; selection-color: #1b1e27; }
QHeaderView::section { background: #2d3445; color: #c9cfdb; border: none; padding: 3px 6px; }
)";

// Where the skin's painted name ends in the header: its logo and gaps, "Brevallo" as tools/skingen paints it into
// the image (DejaVu Sans Bold at 15 px, 69.4 px wide), and the gap before the tagline. A number, as the image is:
// measuring it here loaded a bold face at every start, and would follow a system font the image doesn't.
constexpr int HeaderNameEnd = 18 + 20 + 10 + 70 + 8;

// The frame's rectangle is used, so the title bar counts as part of the window, and the screen's
// available area, so desktop panels don't. Without a screen the window stays where it is.
void centreOnScreen(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace

// The order of the steps is fixed by what each one needs. The controller is made from the finished
// widgets, the layout places widgets that the controller's clip editor owns access to, and the
// menu's actions are connected to the controller, so both come after it.
MainInterface::MainInterface() : m_mediaLoader(std::make_unique<MediaLibraryLoader>())
{
    // Connected before anything below can start the loader, so its one answer finds a listener.
    connect(m_mediaLoader.get(), &MediaLibraryLoader::loaded, this, &MainInterface::mediaLoaded);
    MainWindowController::Widgets widgets;
    buildMainWindow(widgets);
    // Most runs never show it: it is made when first asked for.
    widgets.makeAbout = [this] { return buildAboutBox(); };
    // The struct returned holds only borrowed pointers; the window behind them is kept in
    // m_ringtoneManager.
    widgets.makeManager = [this] {
        RingtoneManagerController::Widgets manager;
        buildRingtoneManager(manager);
        return manager;
    };
    // Needs the main window and its view, which buildMainWindow has just made: the bar is a child
    // of the view, and its shortcuts are added to the window.
    buildMenuBar(widgets);
    AccessibleNames::describe(widgets, *m_phoneStatusLine);
    m_controller = std::make_unique<MainWindowController>(widgets);
    AccessibleNames::describeClipOptions(m_controller->clipEditor());
    m_phoneStatus = std::make_unique<PhoneStatusLine>(*m_phoneStatusLine, *m_trustButton, m_controller->phoneWorker());
    layOutMainWindow(widgets, m_controller->clipEditor());
    connectMenuBar();
    // The controller listens before the phone worker subscribes, so a phone already plugged in is seen.
    m_controller->awakeFromNib();
    m_controller->phoneWorker().watchDevices();
}

MainInterface::~MainInterface() = default;

QStringList MainInterface::largeSkinImages()
{
    return {QStringLiteral("main_bg"), QStringLiteral("time_bg"), QStringLiteral("time")};
}

QWidget* MainInterface::aboutBox() const
{
    return &m_controller->aboutBox().aboultDlg();
}

QWidget* MainInterface::ringtoneManager() const
{
    // Called for its effect: asking for the manager runs makeManager if it hasn't been made yet,
    // and that fills m_ringtoneManager. Reading the member first could give null.
    m_controller->ringtoneManager();
    return m_ringtoneManager.get();
}

// Opens the file at once when the libraries are done, and otherwise keeps the path for
// mediaLoaded. There is room for one path, so a second call made while waiting replaces the first.
void MainInterface::openWhenReady(const QString& path)
{
    if (m_mediaLoader->isDone()) {
        m_controller->openFile(path);
        return;
    }
    m_fileToOpen = path;
    // Before the first paint they wait for it; after it they may start now.
    if (m_firstPaintLogged)
        m_mediaLoader->start();
}

// Runs when the loader reports its result; an empty failure text means success. On failure the
// user is told and no file is opened.
void MainInterface::mediaLoaded(const QString& failure)
{
    if (!failure.isEmpty()) {
        qCWarning(brevalloApp).noquote() << "media libraries not loaded:" << failure;
        Alerts::error(tr("Brevallo can't read sound files: its media libraries didn't load. Please reinstall "
                         "Brevallo."),
                      failure);
        return;
    }
    qCInfo(brevalloApp) << "media libraries loaded";
    // The member is emptied before the file is opened, so a waiting path is opened once.
    const QString path = std::exchange(m_fileToOpen, QString());
    if (!path.isEmpty())
        m_controller->openFile(path);
}

// Watches the main window, the manager and the About box, and tells them apart by pointer. Apart
// from a refused close, every event goes on to the base filter, so the windows still handle it
// themselves.
bool MainInterface::eventFilter(QObject* watched, QEvent* event)
{
    // The first paint means the window system mapped the window: worth a line when asked what happened.
    if (event->type() == QEvent::Paint && watched == m_mainWindow.get() && !m_firstPaintLogged) {
        // Does two jobs: it keeps the log to one line, and it tells openWhenReady that a path
        // arriving from now on may start the loader directly.
        m_firstPaintLogged = true;
        qCInfo(brevalloApp).noquote() << "main window shown at" << m_mainWindow->width() << "x"
                                      << m_mainWindow->height() << "on" << QGuiApplication::platformName();
        // A file given to open needs them, once this paint is on the screen. Without one they wait to be needed:
        // an idle window stays small, and the first open, dropped or chosen, opens them on its own thread.
        if (!m_fileToOpen.isEmpty())
            QTimer::singleShot(0, m_mediaLoader.get(), &MediaLibraryLoader::start);
    }
    // The show event comes before the window's first paint, so the images are in place when it
    // appears.
    if (event->type() == QEvent::Show && watched == m_ringtoneManager.get())
        skinRingtoneManager();
    if (event->type() == QEvent::Close) {
        // Returning true keeps the event from the window and ignoring it refuses the close, so the
        // window stays open. The other two windows close without a question.
        if (watched == m_mainWindow.get() && !m_controller->confirmClose()) {
            event->ignore();
            return true;
        }
        // The controller is told before the window handles its own close, because the event goes
        // on to the window only after this filter returns.
        if (watched == m_mainWindow.get())
            m_controller->windowWillClose(nullptr);
        else if (watched == m_ringtoneManager.get())
            m_controller->closeEditRingtone(nullptr);
        else if (watched == m_aboutBox.get())
            m_controller->closeabout(nullptr);
    }
    return QObject::eventFilter(watched, event);
}

// Creates the main window's widgets and records them in `c`, without placing them;
// layOutMainWindow does that once the clip editor exists. Qt's parent links make the view own the
// widgets and the window own the view.
void MainInterface::buildMainWindow(MainWindowController::Widgets& c)
{
    auto window = std::make_unique<CustomWindow>(Rect(0, 0, MinimumWidth, MinimumHeight), WindowStyle::Borderless,
                                                 WindowStyle::BackingBuffered, false);
    auto* view = new MainView(window.get());
    view->awakeFromNib();
    window->setContentView(view);
    window->setWindowTitle("Brevallo");
    window->installEventFilter(this);
    view->setStyleSheet(BodyStyle);
    // One window plays both roles, so the controller gets the same pointer twice.
    c.window = window.get();
    c.playWindow = window.get();
    c.playView = view;
    m_view = view;

    c.closeButton = new ToolkitButton(view);
    c.closeButton->awakeFromNib();
    c.closeButton->setToolTip(tr("Close Brevallo"));
    c.closeButton->setFixedSize(20, 20);

    c.fileTextField = new QLineEdit(view);
    c.fileTextField->setReadOnly(true);
    c.fileTextField->setPlaceholderText(tr("Open an audio or video file to begin"));
    c.openButton = new QPushButton(tr("Open\u2026"), view);
    // Connected before the controller's Open, so the libraries open while the user chooses.
    connect(c.openButton, &QAbstractButton::clicked, m_mediaLoader.get(), &MediaLibraryLoader::start);

    c.slider = new EditClipSlider(Rect(0, 0, 600, SliderHeight), view);
    c.slider->setFixedHeight(SliderHeight);
    c.slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    c.slider->setMinimumWidth(200);
    // An empty timeline until a file gives it a length, so the disabled slider shows no clip of its own.
    c.slider->setTotalDuration(0);
    c.slider->setSelectionRangeStartPosition(0);

    c.startTimeTextField = new TimeTextField(view);
    c.endTimeTextField = new TimeTextField(view);
    for (TimeTextField* field : {c.startTimeTextField, c.endTimeTextField})
        field->setAlignment(Qt::AlignCenter);
    c.playButton = new QPushButton(tr("Play"), view);
    c.stopButton = new QPushButton(tr("Pause"), view);
    c.seekPlayButton = new QPushButton(tr("Play clip"), view);
    c.loopBox = new QCheckBox(tr("Loop"), view);
    c.playButton->setToolTip(tr("Play from the playhead, on past the clip's end (Space)"));
    c.stopButton->setToolTip(tr("Pause the preview (Space)"));
    c.seekPlayButton->setToolTip(tr("Play the clip from its start to its end"));
    c.loopBox->setToolTip(
        tr("\u201cPlay clip\u201d plays the clip again and again, a moment apart, as a ringing phone does"));
    // With click focus only, the Tab key passes the box by.
    c.loopBox->setFocusPolicy(Qt::ClickFocus);
    // The pause button says "Pause" or "Resume": room for either, so the row doesn't shift.
    const QFontMetrics metrics = c.stopButton->fontMetrics();
    // Both words are measured in their translated form, since either may be the longer one.
    const int widest = std::max(metrics.horizontalAdvance(tr("Pause")), metrics.horizontalAdvance(tr("Resume")));
    // The size hint less the width of "Pause" is the button's padding, and the wider word is added
    // to that. With a hint of 90, "Pause" at 40 and "Resume" at 52, the least width is 90 - 40 +
    // 52 = 102.
    c.stopButton->setMinimumWidth(c.stopButton->sizeHint().width() - metrics.horizontalAdvance(tr("Pause")) + widest);

    c.outPutPathTextField = new QLineEdit(view);
    c.setOutPutPathButton = new QPushButton(tr("Choose\u2026"), view);

    c.clickBox = new QCheckBox(tr("Copy to iPhone"), view);
    c.alertToneBox = new QCheckBox(tr("As alert tone"), view);
    c.alertToneBox->setToolTip(tr("Install the copy as an alert tone (text tones, alarms) rather than a ringtone"));
    c.ringtoneEditButton = new QPushButton(tr("Ringtones on iPhone\u2026"), view);
    // Made without words here; PhoneStatusLine receives it together with the label below.
    m_trustButton = new QPushButton(view);
    m_phoneStatusLine = new QLabel(view);
    // The name picks the QLabel#phoneStatus rule in BodyStyle; renaming it would lose the smaller
    // font.
    m_phoneStatusLine->setObjectName("phoneStatus");
    m_phoneStatusLine->setWordWrap(true);
    m_phoneStatusLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    c.ripProgress = new Progress(view);
    c.ripProgress->awakeFromNib();
    // Freezes the size the bar has at this point, so awakeFromNib has to run first.
    c.ripProgress->setFixedSize(c.ripProgress->size());
    c.ripButton = new ImageButton(view);
    c.ripButton->setToolTip(tr("Make the ringtone, or stop making it"));

    c.helpbutton = new LinkButton(view);
    c.Aboutbutton = new LinkButton(view);
    c.Homepagebutton = new LinkButton(view);
    for (LinkButton* link : {c.helpbutton, c.Aboutbutton, c.Homepagebutton}) {
        link->awakeFromNib();
        link->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Moving the pointer doesn't move the window, so the raw pointers stored in `c` stay valid.
    m_mainWindow = std::move(window);
}

// Rows from the top: the header (menus, links, close), the body (file, clip, times, playback, folder, phone)
// and the footer band (the phone's line, progress, Generate). Layouts place everything, so nothing overlaps
// whatever the window's size or font.
void MainInterface::layOutMainWindow(const MainWindowController::Widgets& c, const ClipEditor& clip)
{
    QWidget* view = m_view;
    auto* root = new QVBoxLayout(view);
    // The panel inside the skin's baked shadow.
    root->setContentsMargins(10, 8, 10, 12);
    root->setSpacing(0);

    auto* header = new QWidget(view);
    header->setFixedHeight(HeaderHeight);
    // HeaderNameEnd comes to 18 + 20 + 10 + 70 + 8 = 126, so the tagline starts 126 px into the
    // header, just past the painted name.
    auto* top = new QHBoxLayout(header);
    // The logo and the name are painted into the skin's header; the tagline after them is a label, so it
    // reads in the user's language.
    top->setContentsMargins(HeaderNameEnd, 0, 12, 0);
    top->setSpacing(0);
    auto* tagline = new QLabel(tr("Ringtone Maker"), header);
    tagline->setObjectName("tagline");
    tagline->setContentsMargins(0, 2, 0, 0);
    top->addWidget(tagline, 0, Qt::AlignVCenter);
    top->addSpacing(4);
    top->addWidget(m_menuBar, 0, Qt::AlignVCenter);
    // Takes the spare width, which keeps the menus by the name and pushes the links and the close
    // button to the right end.
    top->addStretch(1);
    for (LinkButton* link : {c.helpbutton, c.Aboutbutton, c.Homepagebutton})
        top->addWidget(link, 0, Qt::AlignVCenter);
    top->addSpacing(6);
    top->addWidget(c.closeButton, 0, Qt::AlignVCenter);
    root->addWidget(header);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(22, 10, 22, 10);
    body->setSpacing(6);
    // The body has the root's only stretch, so extra window height goes to it; the header and
    // footer keep theirs.
    root->addLayout(body, 1);

    QLabel* fileLabel = sectionLabel(tr("FILE"), view);
    QLabel* folderLabel = sectionLabel(tr("SAVE TO"), view);
    // Both labels get the width of the wider one, so the file and folder fields start at the same
    // place. Widths of 30 and 56 make both 56, in whatever language.
    const int labelWidth = std::max(fileLabel->sizeHint().width(), folderLabel->sizeHint().width());
    for (QLabel* l : {fileLabel, folderLabel})
        l->setMinimumWidth(labelWidth);
    body->addLayout(row({fileLabel, c.fileTextField, c.openButton}, c.fileTextField));

    auto* readouts = new QHBoxLayout;
    readouts->addWidget(sectionLabel(tr("CLIP"), view));
    readouts->addSpacing(6);
    readouts->addWidget(&clip.suggestions().suggestButton());
    readouts->addWidget(&clip.suggestions().lengthBox());
    // The status label stretches, which keeps the playhead and file length at the right edge while
    // its text changes.
    readouts->addWidget(&clip.suggestions().statusLabel(), 1);
    readouts->addWidget(&clip.playheadLabel());
    readouts->addSpacing(12);
    readouts->addWidget(&clip.fileLengthLabel());
    body->addLayout(readouts);

    // Wraps the waveform panel in a widget of its own, so the least height and the size policy can
    // be set without touching the panel.
    m_detailSlot = new QWidget(view);
    m_detailSlot->setObjectName("detailSlot");
    // The detail waveform's own tools and scrollbar come on top of the view's least height.
    m_detailSlot->setMinimumHeight(std::max(DetailMinimumHeight, clip.waveformPanel().minimumSizeHint().height()));
    m_detailSlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* slot = new QVBoxLayout(m_detailSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    slot->addWidget(&clip.waveformPanel());
    clip.waveformPanel().show();
    // The only stretching item in the body: a taller window makes the waveform taller, and the
    // rows around it keep their height.
    body->addWidget(m_detailSlot, 1);
    body->addWidget(c.slider);

    body->addLayout(timesGrid(c, clip));

    // No widget in this row stretches. The empty stretch added next takes the spare width and
    // moves the loudness box to the right edge.
    auto* playback = row({c.playButton, c.stopButton, c.seekPlayButton, c.loopBox}, nullptr);
    playback->addStretch(1);
    playback->addWidget(&clip.loudnessBox());
    body->addLayout(playback);

    body->addLayout(row({folderLabel, c.outPutPathTextField, c.setOutPutPathButton}, c.outPutPathTextField));
    auto* phone = row({c.clickBox, c.alertToneBox, c.ringtoneEditButton, m_trustButton}, nullptr);
    phone->addStretch(1);
    body->addLayout(phone);

    auto* footer = new QWidget(view);
    footer->setObjectName("footer");
    auto* bottom = new QHBoxLayout(footer);
    bottom->setContentsMargins(22, 6, 22, 8);
    bottom->setSpacing(12);
    auto* status = new QVBoxLayout;
    status->setSpacing(4);
    status->addWidget(m_phoneStatusLine, 1);
    // Aligned, so its fixed width doesn't limit the column's.
    status->addWidget(c.ripProgress, 0, Qt::AlignLeft);
    bottom->addLayout(status, 1);
    bottom->addWidget(c.ripButton, 0, Qt::AlignVCenter);
    footer->setMinimumHeight(FooterMinimumHeight);
    root->addWidget(footer);
    m_view->setFooter(footer);
    // The order counts. Activating the layout takes in the new children now rather than in a later
    // event, so the minimum size read next is up to date, and centring needs the final size.
    m_mainWindow->layout()->activate();
    m_mainWindow->resize(m_mainWindow->minimumSize());
    centreOnScreen(m_mainWindow.get());
}

// Lays out the times in one row, with the fades at its right end, and the hints for refused times
// in a second row below. The caller adds the returned grid to a layout, which then owns it.
QGridLayout* MainInterface::timesGrid(const MainWindowController::Widgets& c, const ClipEditor& clip)
{
    QWidget* view = m_view;
    auto* times = new QGridLayout;
    times->setHorizontalSpacing(6);
    times->setVerticalSpacing(0);
    auto* start = new QLabel(tr("Start"), view);
    auto* end = new QLabel(tr("End"), view);
    auto* fadeIn = new QLabel(tr("Fade in"), view);
    auto* fadeOut = new QLabel(tr("Fade out"), view);
    // A buddy ties the label to its field, which also lets assistive tools name the field by the
    // label's text.
    start->setBuddy(c.startTimeTextField);
    end->setBuddy(c.endTimeTextField);
    fadeIn->setBuddy(&clip.fadeInBox());
    fadeOut->setBuddy(&clip.fadeOutBox());
    for (QLabel* l : {fadeIn, fadeOut})
        l->setStyleSheet("font-size: 11px;");
    // Counts columns as the first row fills. The start and end times and the clip length take 0 to
    // 4, the empty stretching column is 5, and the fades take 6 to 9, leaving the count at 10.
    int column = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{start, c.startTimeTextField, end, c.endTimeTextField, &clip.clipLengthLabel()})
        times->addWidget(w, 0, column++);
    times->setColumnStretch(column++, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{fadeIn, &clip.fadeInBox(), fadeOut, &clip.fadeOutBox()})
        times->addWidget(w, 0, column++);
    // Why a typed time was turned down, under the field it was typed into (the start's reaches under "End").
    times->addWidget(&clip.startHint(), 1, 0, 1, 3);
    // With the count at 10 the end's hint spans 10 - 3 = 7 columns, from its own field in column 3
    // to the last one. A widget added to the first row widens the span by itself, but one put
    // before the end field would shift the fixed 3.
    times->addWidget(&clip.endHint(), 1, 3, 1, column - 3);
    // The Ignored policy keeps a long hint from widening the columns it spans, so the fields above
    // don't move when a hint appears.
    for (QLabel* hint : {&clip.startHint(), &clip.endHint()})
        hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return times;
}

// Puts the widgets side by side, and gives the spare width to `stretching`. Null matches none of
// them, and the caller can then append a stretch of its own. The returned layout has no parent
// until the caller adds it to one.
QHBoxLayout* MainInterface::row(std::initializer_list<QWidget*> widgets, QWidget* stretching)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    for (QWidget* w : widgets)
        line->addWidget(w, w == stretching ? 1 : 0);
    return line;
}

QLabel* MainInterface::sectionLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // The name selects the QLabel#section rule, which applies because the parent view carries
    // BodyStyle.
    l->setObjectName("section");
    return l;
}

// Makes the dialog and returns pointers to the parts the controller fills in. The dialog has no
// parent widget, so m_aboutBox owns it, and its children go with it.
AboutBox::Widgets MainInterface::buildAboutBox()
{
    AboutBox::Widgets c;
    m_aboutBox = std::make_unique<QWidget>(nullptr, Qt::Dialog);
    QWidget* box = m_aboutBox.get();
    box->setWindowTitle(tr("About"));
    box->installEventFilter(this);
    c.aboultDlg = box;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(28, 22, 28, 18);
    auto* icon = new QLabel(box);
    // The image is fitted into 96 by 96 with its proportions kept, so one twice as wide as high
    // becomes 96 by 48.
    icon->setPixmap(QPixmap::fromImage(Image::named("brevallo").qimage())
                        .scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    c.aboutAppNameText = new QLabel(box);
    QFont nameFont = c.aboutAppNameText->font();
    // Relative to the desktop's font, so a 10 point default gives a 16 point name.
    nameFont.setPointSize(nameFont.pointSize() + 6);
    nameFont.setBold(true);
    c.aboutAppNameText->setFont(nameFont);
    c.aboultCopyRightText = new QLabel(box);
    c.versionTextField = new QLabel(box);
    c.aboutHomePage = new LinkButton(box);
    c.aboutAboutSupport = new LinkButton(box);
    for (LinkButton* link : {c.aboutHomePage, c.aboutAboutSupport})
        link->awakeFromNib();
    auto* close = new QPushButton(tr("Close"), box);
    // The controller is looked up at the click, not when the box is built.
    connect(close, &QPushButton::clicked, this, [this, close] { m_controller->closeabout(close); });
    for (QWidget* w : std::initializer_list<QWidget*>{icon, c.aboutAppNameText, c.aboultCopyRightText,
                                                      c.versionTextField, c.aboutHomePage, c.aboutAboutSupport})
        layout->addWidget(w, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(close, 0, Qt::AlignRight);
    box->adjustSize();
    // At least 320 px wide, with no least height of its own: a hint of 280 by 300 gives 320 by
    // 300. The size must be set before the box is centred.
    box->setFixedSize(box->sizeHint().expandedTo(QSize(320, 0)));
    centreOnScreen(box);
    return c;
}

// Builds the manager's window with plain widgets and a fixed size, and leaves its background
// images to skinRingtoneManager. The pointers in `c` are borrowed; the window ends up in
// m_ringtoneManager.
void MainInterface::buildRingtoneManager(RingtoneManagerController::Widgets& c)
{
    auto window = std::make_unique<EditRingtoneWindow>(
        Rect(0, 0, 420, 356), WindowStyle::Titled | WindowStyle::Closable, WindowStyle::BackingBuffered, false);
    window->setWindowTitle(tr("Ringtones on iPhone"));
    window->installEventFilter(this);
    auto* view = new EditRingtoneView(window.get());
    window->setContentView(view);
    view->setStyleSheet(BodyStyle);
    c.editRingtoneWindow = window.get();

    auto* title = new QLabel(tr("Ringtones on your iPhone"), view);
    title->setStyleSheet("color: #eef1f6; font-weight: bold; font-size: 14px;");
    c.ringtoneNamesTableView = new RingtoneTableView(view);
    c.ringtoneNamesTableView->setMinimumSize(388, 170);
    c.ringtoneNameTextField = new QLineEdit(view);
    c.ringtoneNameTextField->setMinimumWidth(174);
    auto* rename = new QPushButton(tr("Rename"), view);
    auto* remove = new QPushButton(tr("Remove"), view);
    auto* save = new QPushButton(tr("Save to computer\u2026"), view);
    c.kindButton = new QPushButton(tr("Use as alert tone"), view);
    // The kind button says either; it keeps the room of the longer.
    const int kindWidth = c.kindButton->sizeHint().width();
    // A button's size hint follows its current text, so the second wording is set, measured and
    // then replaced by the first again. Hints of 120 and 104 give a least width of 120.
    c.kindButton->setText(tr("Use as ringtone"));
    c.kindButton->setMinimumWidth(std::max(kindWidth, c.kindButton->sizeHint().width()));
    c.kindButton->setText(tr("Use as alert tone"));
    auto* close = new QPushButton(tr("Close"), view);
    auto* saveAll = new QPushButton(tr("Save all to computer\u2026"), view);
    auto* add = new QPushButton(tr("Add from computer\u2026"), view);

    // Rows, so each button is as wide as its words in the user's language; the skin stretches with them. The
    // heights and gaps are the skin's: the title in its header band, the last row in its footer band.
    title->setFixedHeight(24);
    c.ringtoneNamesTableView->setFixedHeight(170);
    c.ringtoneNameTextField->setFixedHeight(26);
    for (QPushButton* button : {rename, remove})
        button->setFixedHeight(28);
    for (QPushButton* button : {save, c.kindButton, close, saveAll, add})
        button->setFixedHeight(26);
    // Least widths only: a longer translation can still widen these buttons, and the window with
    // them.
    for (QPushButton* button : {rename, remove, close})
        button->setMinimumWidth(78);
    for (QPushButton* button : {saveAll, add})
        button->setMinimumWidth(190);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(16, 8, 16, 8);
    // With no automatic spacing, the gaps added by hand are exact. Margins, rows and gaps make 8 +
    // 24 + 20 + 170 + 13 + 28 + 25 + 26 + 8 + 26 + 8 = 356, the window's base height. Changing one
    // number moves every row below it against the painted bands.
    column->setSpacing(0);
    column->addWidget(title);
    column->addSpacing(20);
    column->addWidget(c.ringtoneNamesTableView);
    column->addSpacing(13);
    column->addLayout(
        row({new QLabel(tr("Name"), view), c.ringtoneNameTextField, rename, remove}, c.ringtoneNameTextField));
    column->addSpacing(25);
    auto* actions = row({save, c.kindButton}, nullptr);
    // Keeps the two ringtone actions on the left and sends Close to the right end.
    actions->addStretch(1);
    actions->addWidget(close);
    column->addLayout(actions);
    column->addSpacing(8);
    column->addLayout(row({saveAll, add}, nullptr));
    column->addStretch(1);
    // The hint can only enlarge the base size: rows that need 470 px give 470 by 356. This has to
    // follow the filling of the column, as the hint is taken from it.
    window->setFixedSize(view->sizeHint().expandedTo(QSize(420, 356)));
    view->setGeometry(window->rect());
    // Borrowed pointers with their concrete types, kept for skinRingtoneManager; ownership goes to
    // m_ringtoneManager at the end.
    m_managerWindow = window.get();
    m_managerView = view;

    // Each slot asks the controller for the manager at the click. It can't be fetched here,
    // because this function runs while that manager is still being made.
    connect(saveAll, &QPushButton::clicked, this, [this] { m_controller->ringtoneManager().saveAllToComputer(); });
    connect(add, &QPushButton::clicked, this, [this] { m_controller->ringtoneManager().addFromComputer(); });
    connect(save, &QPushButton::clicked, this, [this] { m_controller->ringtoneManager().saveRingtoneToComputer(); });
    connect(rename, &QPushButton::clicked, this, [this] { m_controller->ringtoneManager().renameRingtone(); });
    connect(remove, &QPushButton::clicked, this, [this] { m_controller->ringtoneManager().removeRingtone(); });
    connect(close, &QPushButton::clicked, this, [this, close] { m_controller->closeEditRingtone(close); });
    centreOnScreen(window.get());
    m_ringtoneManager = std::move(window);
}

// The skin's images take most of the manager's making, and most runs never show it: they wait for its first showing.
void MainInterface::skinRingtoneManager()
{
    // The window may be shown many times, but the background is made once.
    if (m_managerSkinned)
        return;
    m_managerSkinned = true;
    // The window's size was fixed when it was built, so an image made to its width and height now
    // stays right for every later showing.
    EditRingtoneWindow* window = m_managerWindow;
    window->awakeFromNib();
    // Wider words widen the panel, which stretches where the skin leaves a plain band.
    m_managerView->setBgImage(XLDrawFunc::makeImage(
        Image::named(QStringLiteral("editringtonebg")), static_cast<float>(window->width()),
        static_cast<float>(window->height()), window->splitterHorizontal(), window->splitterVertical()));
}

// Makes the menus and keeps their actions in members, without connecting them, since the
// controller doesn't exist yet; connectMenuBar does that later.
void MainInterface::buildMenuBar(MainWindowController::Widgets& c)
{
    m_menuBar = new QMenuBar(c.playView);
    c.mainMenu = m_menuBar;

    // The desktop's own order: File holds opening and quitting, Help the guide and the About box.
    QMenu* fileMenu = m_menuBar->addMenu(tr("File"));
    m_openItem = fileMenu->addAction(tr("Open\u2026"));
    m_openItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    fileMenu->addSeparator();
    m_quitItem = fileMenu->addAction(tr("Quit @"));
    m_quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Edit holds the clip's undo and redo, which the time fields leave to it.
    QMenu* editMenu = m_menuBar->addMenu(tr("Edit"));
    m_undoItem = editMenu->addAction(tr("Undo"));
    m_undoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redoItem = editMenu->addAction(tr("Redo"));
    m_redoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));

    QMenu* helpMenu = m_menuBar->addMenu(tr("Help"));
    m_helpItem = helpMenu->addAction(tr("Brevallo Help"));
    m_helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    helpMenu->addSeparator();
    // The About item has no shortcut, so it is absent from the list added to the window below. An
    // item that gains a shortcut has to join that list.
    m_aboutItem = helpMenu->addAction(tr("About @"));
    // Shortcuts of a menu bar inside a frameless window only work once the window holds them too.
    m_mainWindow->addActions({m_openItem, m_quitItem, m_undoItem, m_redoItem, m_helpItem});
}

// Connects the menu's actions to the controller and the clip model, so it must run after the
// controller is made.
void MainInterface::connectMenuBar()
{
    MainWindowController* c = m_controller.get();
    connect(m_aboutItem, &QAction::triggered, c, [c] { c->about(nullptr); });
    // Qt calls slots in the order they were connected, so the libraries begin to load before
    // addFile runs, as with the Open button.
    connect(m_openItem, &QAction::triggered, m_mediaLoader.get(), &MediaLibraryLoader::start);
    connect(m_openItem, &QAction::triggered, c, [c] { c->addFile(nullptr); });
    connect(m_quitItem, &QAction::triggered, c, [c] { c->closemainwindow(nullptr); });
    connect(m_helpItem, &QAction::triggered, c, [c] { c->help(nullptr); });
    ClipModel* clip = &c->clipModel();
    // Undo and redo go straight to the clip model, without passing through the controller.
    connect(m_undoItem, &QAction::triggered, clip, &ClipModel::undo);
    connect(m_redoItem, &QAction::triggered, clip, &ClipModel::redo);
    // Brings both items in line with the clip's history. With an undo text of "Trim" the item
    // reads "Undo Trim"; with nothing to undo it is disabled and shows the bare word.
    const auto followUndo = [this, clip] {
        m_undoItem->setEnabled(clip->canUndo());
        m_redoItem->setEnabled(clip->canRedo());
        m_undoItem->setText(clip->canUndo() ? tr("Undo %1").arg(clip->undoText()) : tr("Undo"));
        m_redoItem->setText(clip->canRedo() ? tr("Redo %1").arg(clip->redoText()) : tr("Redo"));
    };
    connect(clip, &ClipModel::undoStateChanged, this, followUndo);
    // Called once by hand, because the signal comes only with a change; until then both items
    // would be enabled with nothing behind them.
    followUndo();
    new FileDrop(
        m_mainWindow.get(), c->fileNames(), [c](const QString& path) { c->openFile(path); },
        [this] { m_mediaLoader->start(); });
}
