/*
 * Builds the windows in code and gives their controls to the controller. Each build method creates
 * widgets at fixed places, or in a layout for the About box, and stores plain pointers in the
 * Widgets structures, while the windows themselves stay owned by this class. The main window comes
 * first because the menu bar sits inside it, the controller is made once the controls exist, and
 * the menu is connected last because its actions call the controller. Afterwards the event filter
 * watches the three windows and turns their close events into controller calls.
 */
#include "app/MainInterface.h"

#include "app/AccessibleNames.h"
#include "app/AppLog.h"
#include "app/FileDrop.h"
#include "app/FixedWindowSize.h"
#include "app/ImageButton.h"
#include "app/MainWindowController.h"
#include "app/PhoneStatusLine.h"
#include "app/PhoneWorker.h"
#include "app/RingtoneTableView.h"
#include "platform/kit/Application.h"
#include "ringtones/iphoneController.h"
#include "ui/skin/CustomWindow.h"
#include "ui/skin/EditRingtoneView.h"
#include "ui/skin/EditRingtoneWindow.h"
#include "ui/skin/LinkButton.h"
#include "ui/skin/MainView.h"
#include "ui/skin/Progress.h"
#include "ui/skin/ToolkitButton.h"
#include "ui/skin/WindowStyle.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The skin's body is dark: light text, quiet fields and buttons that match the header.
const char* const BodyStyle = R"(
QLabel { color: #c9cfdb; }
QLabel#section { color: #8d96a8; font-size: 11px; }
QLabel#phoneStatus { color: #c9cfdb; font-size: 11px; }
QLineEdit { background: #161a24; color: #eef1f6; border: 1px solid #3a4152; border-radius: 4px; padding: 2px 6px;
            selection-background-color: #d99a2b; }
QLineEdit:disabled { color: #5d6577; border-color: #2b3140; }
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

// Makes a label at a place in its parent's coordinates; the parent owns it. The optional object
// name is what the style sheet selects by, so "section" gives the small grey caption and no name
// gives the plain QLabel rule.
QLabel* label(const QString& text, QWidget* parent, const QRect& geometry, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name != nullptr)
        l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

// Returns the pointer with its own type, so a control can be created, placed and stored in a typed
// field in one expression.
template <typename T> T* place(T* widget, const QRect& geometry)
{
    widget->setGeometry(geometry);
    return widget;
}

// Centres the window in the part of the primary screen that panels and docks leave free. Without a
// screen the window stays where it is.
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

// The library is made in the initialiser list because the controller keeps working with it by
// reference. Each later step needs the ones before it: the menu bar needs the main window's view,
// the accessible names need the finished controls, and the menu connections need the controller.
MainInterface::MainInterface() : m_ringtoneLibrary(std::make_unique<iphoneController>())
{
    MainWindowController::Widgets widgets;
    buildMainWindow(widgets);
    buildAboutBox(widgets.about);
    buildRingtoneManager(widgets.manager);
    buildMenuBar(widgets);
    AccessibleNames::describe(widgets, *m_phoneStatusLine);
    m_controller = std::make_unique<MainWindowController>(widgets, *m_ringtoneLibrary);
    connectMenuBar();
    // The controller listens before the phone worker subscribes, so a phone already plugged in is seen.
    m_controller->awakeFromNib();
    m_controller->phoneWorker().watchDevices(m_ringtoneLibrary->makeSession());
}

// Defined here, where the headers above complete the types that the class only declares: the
// unique pointers need complete types to delete what they own.
MainInterface::~MainInterface() = default;

// Installed on the main window, the ringtone manager and the About box, told apart by `watched`.
// Apart from a refused close of the main window, the event goes on to the window after the
// controller has been told.
bool MainInterface::eventFilter(QObject* watched, QEvent* event)
{
    // The first paint means the window system mapped the window: worth a line when asked what happened.
    if (event->type() == QEvent::Paint && watched == m_mainWindow.get() && !m_firstPaintLogged) {
        // Paint events keep coming, so the flag limits the line to the first one.
        m_firstPaintLogged = true;
        qCInfo(brevalloApp).noquote() << "main window shown at" << m_mainWindow->width() << "x"
                                      << m_mainWindow->height() << "on" << QGuiApplication::platformName();
    }
    if (event->type() == QEvent::Close) {
        // Refusing takes both steps: the ignored event tells Qt to keep the window open, and
        // returning true keeps the window's own handler from accepting it after all.
        if (watched == m_mainWindow.get() && !m_controller->confirmClose()) {
            event->ignore();
            return true;
        }
        if (watched == m_mainWindow.get())
            m_controller->windowWillClose(nullptr);
        else if (watched == m_ringtoneManager.get())
            m_controller->closeEditRingtone(nullptr);
        else if (watched == m_aboutBox.get())
            m_controller->closeabout(nullptr);
    }
    return QObject::eventFilter(watched, event);
}

// Lays out the main window on its fixed 640 by 400 face. The controls are children of the view,
// which deletes them; `c` only borrows them.
void MainInterface::buildMainWindow(MainWindowController::Widgets& c)
{
    auto window = std::make_unique<CustomWindow>(Rect(0, 0, 640, 400), WindowStyle::Borderless,
                                                 WindowStyle::BackingBuffered, false);
    auto* view = new MainView(window.get());
    view->awakeFromNib();
    window->setContentView(view);
    window->setWindowTitle("Brevallo");
    new FixedWindowSize(window.get(), QSize(640, 400));
    window->installEventFilter(this);
    view->setStyleSheet(BodyStyle);
    c.window = window.get();
    // The preview is handed this window and the view below as its place to play, so both fields
    // must be set.
    c.playWindow = window.get();
    c.playView = view;

    c.closeButton = place(new ToolkitButton(view), QRect(598, 21, 20, 20));
    c.closeButton->awakeFromNib();
    c.closeButton->setToolTip("Close Brevallo");

    label("SOURCE FILE", view, QRect(32, 66, 200, 16), "section");
    c.fileTextField = place(new QLineEdit(view), QRect(32, 84, 470, 28));
    // The path is shown, not typed: a file has to pass the controller's checks before its name
    // belongs here.
    c.fileTextField->setReadOnly(true);
    c.fileTextField->setPlaceholderText("Open an audio or video file to begin");
    c.openButton = place(new QPushButton("Open\u2026", view), QRect(512, 84, 96, 28));

    label("CLIP", view, QRect(32, 124, 200, 16), "section");
    c.slider = new EditClipSlider(Rect(20, 0, 600, 48), view);
    c.slider->setGeometry(20, 142, 600, 48);
    // An empty timeline until a file gives it a length, so the disabled slider shows no clip of its own.
    c.slider->setTotalDuration(0);
    c.slider->setSelectionRangeStartPosition(0);

    label("Start", view, QRect(32, 204, 40, 26));
    c.startTimeTextField = place(new TimeTextField(view), QRect(72, 204, 88, 26));
    label("End", view, QRect(176, 204, 32, 26));
    c.endTimeTextField = place(new TimeTextField(view), QRect(208, 204, 88, 26));
    for (TimeTextField* field : {c.startTimeTextField, c.endTimeTextField})
        field->setAlignment(Qt::AlignCenter);
    c.playButton = place(new QPushButton("Play", view), QRect(368, 203, 72, 28));
    c.stopButton = place(new QPushButton("Pause", view), QRect(446, 203, 72, 28));
    c.seekPlayButton = place(new QPushButton("Play clip", view), QRect(524, 203, 84, 28));
    c.playButton->setToolTip("Play the file from its beginning, or resume");
    c.seekPlayButton->setToolTip("Play from the clip start");

    label("SAVE TO", view, QRect(32, 244, 200, 16), "section");
    c.outPutPathTextField = place(new QLineEdit(view), QRect(32, 262, 470, 28));
    c.setOutPutPathButton = place(new QPushButton("Choose\u2026", view), QRect(512, 262, 96, 28));

    c.clickBox = place(new QCheckBox("Copy to iPhone", view), QRect(32, 302, 150, 24));
    c.ringtoneEditButton = place(new QPushButton("Ringtones on iPhone\u2026", view), QRect(186, 300, 170, 28));
    // Has no caption yet; it goes to PhoneStatusLine together with the label below, and that
    // object works on both by reference.
    m_trustButton = place(new QPushButton(view), QRect(364, 300, 150, 28));
    // Up to two lines at the top of the bottom band, with the progress bar under them.
    m_phoneStatusLine = label("", view, QRect(38, 341, 420, 30), "phoneStatus");
    m_phoneStatusLine->setWordWrap(true);
    m_phoneStatusLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_phoneStatus = std::make_unique<PhoneStatusLine>(*m_phoneStatusLine, *m_trustButton);

    c.ripProgress = new Progress(view);
    c.ripProgress->awakeFromNib();
    c.ripProgress->move(38, 364);
    c.ripButton = place(new ImageButton(view), QRect(472, 338, 136, 34));
    c.ripButton->setToolTip("Make the ringtone, or stop making it");

    // The three links stand edge to edge: 392 + 56 = 448, 448 + 60 = 508, and 508 + 84 = 592,
    // which leaves 6 pixels before the close button at 598. A wider link means moving its
    // neighbours.
    c.helpbutton = place(new LinkButton(view), QRect(392, 18, 56, 26));
    c.Aboutbutton = place(new LinkButton(view), QRect(448, 18, 60, 26));
    c.Homepagebutton = place(new LinkButton(view), QRect(508, 18, 84, 26));
    for (LinkButton* link : {c.helpbutton, c.Aboutbutton, c.Homepagebutton})
        link->awakeFromNib();

    centreOnScreen(window.get());
    // Moving the owner doesn't move the window, so the pointers already stored in `c` stay valid.
    m_mainWindow = std::move(window);
}

void MainInterface::buildAboutBox(AboutBox::Widgets& c)
{
    m_aboutBox = std::make_unique<QWidget>(nullptr, Qt::Dialog);
    QWidget* box = m_aboutBox.get();
    box->setWindowTitle("About");
    box->installEventFilter(this);
    c.aboultDlg = box;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(28, 22, 28, 18);
    auto* icon = new QLabel(box);
    icon->setPixmap(QPixmap::fromImage(Image::named("brevallo").qimage())
                        .scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    c.aboutAppNameText = new QLabel(box);
    QFont nameFont = c.aboutAppNameText->font();
    // Relative to the desktop's own font, so a 10 point default gives a 16 point name.
    nameFont.setPointSize(nameFont.pointSize() + 6);
    nameFont.setBold(true);
    c.aboutAppNameText->setFont(nameFont);
    c.aboultCopyRightText = new QLabel(box);
    c.versionTextField = new QLabel(box);
    c.aboutHomePage = new LinkButton(box);
    c.aboutAboutSupport = new LinkButton(box);
    for (LinkButton* link : {c.aboutHomePage, c.aboutAboutSupport})
        link->awakeFromNib();
    auto* close = new QPushButton("Close", box);
    // Captures `this` and looks up m_controller at the click, because the controller doesn't exist
    // yet while the box is being built.
    connect(close, &QPushButton::clicked, this, [this, close] { m_controller->closeabout(close); });
    // The list's type is spelled out because labels and link buttons have different pointer types,
    // from which the compiler can't deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{icon, c.aboutAppNameText, c.aboultCopyRightText,
                                                      c.versionTextField, c.aboutHomePage, c.aboutAboutSupport})
        layout->addWidget(w, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(close, 0, Qt::AlignRight);
    box->adjustSize();
    // Frozen at the size its contents ask for, but at least 320 wide: a hint of 280 by 300 becomes
    // 320 by 300. The height has no minimum of its own.
    box->setFixedSize(box->sizeHint().expandedTo(QSize(320, 0)));
    centreOnScreen(box);
}

// Builds the window that lists the phone's ringtones. Only the window, the table and the name
// field go to the controller through `c`; the four buttons are local and connected right here.
void MainInterface::buildRingtoneManager(RingtoneManagerController::Widgets& c)
{
    auto window = std::make_unique<EditRingtoneWindow>(
        Rect(0, 0, 420, 320), WindowStyle::Titled | WindowStyle::Closable, WindowStyle::BackingBuffered, false);
    window->awakeFromNib();
    window->setWindowTitle("Ringtones on iPhone");
    window->setFixedSize(420, 320);
    window->installEventFilter(this);
    auto* view = new EditRingtoneView(window.get());
    view->awakeFromNib();
    window->setContentView(view);
    view->setStyleSheet(BodyStyle);
    c.editRingtoneWindow = window.get();

    auto* title = label("Ringtones on your iPhone", view, QRect(16, 8, 300, 24));
    // A label's own sheet wins over the one inherited from the view, so the heading is brighter
    // than the other labels.
    title->setStyleSheet("color: #eef1f6; font-weight: bold; font-size: 14px;");
    c.ringtoneNamesTableView = place(new RingtoneTableView(view), QRect(16, 52, 388, 170));

    label("Name", view, QRect(16, 236, 50, 26));
    c.ringtoneNameTextField = place(new QLineEdit(view), QRect(62, 236, 174, 26));
    auto* rename = place(new QPushButton("Rename", view), QRect(244, 235, 78, 28));
    auto* remove = place(new QPushButton("Remove", view), QRect(326, 235, 78, 28));
    auto* save = place(new QPushButton("Save to computer\u2026", view), QRect(16, 288, 150, 26));
    auto* close = place(new QPushButton("Close", view), QRect(326, 288, 78, 26));
    // As with the About box, these four handlers find the controller at the click and not while
    // the window is built.
    connect(save, &QPushButton::clicked, this, [this] { m_controller->ringtoneManager().saveRingtoneToComputer(); });
    connect(rename, &QPushButton::clicked, this, [this] { m_controller->ringtoneManager().renameRingtone(); });
    connect(remove, &QPushButton::clicked, this, [this] { m_controller->ringtoneManager().removeRingtone(); });
    connect(close, &QPushButton::clicked, this, [this, close] { m_controller->closeEditRingtone(close); });
    centreOnScreen(window.get());
    m_ringtoneManager = std::move(window);
}

// Needs buildMainWindow() to have run: the bar is a child of its view, and the shortcuts are added
// to m_mainWindow.
void MainInterface::buildMenuBar(MainWindowController::Widgets& c)
{
    m_menuBar = place(new QMenuBar(c.playView), QRect(232, 19, 128, 26));
    c.mainMenu = m_menuBar;

    // The desktop's own order: File holds opening and quitting, Help the guide and the About box.
    QMenu* fileMenu = m_menuBar->addMenu("File");
    m_openItem = fileMenu->addAction("Open\u2026");
    m_openItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    fileMenu->addSeparator();
    // The controller looks for this exact text and puts the application's name in place of the
    // sign, so "Quit @" becomes "Quit Brevallo". Changing it here alone would leave the sign
    // visible; the same goes for "About @".
    m_quitItem = fileMenu->addAction("Quit @");
    m_quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* helpMenu = m_menuBar->addMenu("Help");
    m_helpItem = helpMenu->addAction("Brevallo Help");
    m_helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    helpMenu->addSeparator();
    m_aboutItem = helpMenu->addAction("About @");
    // Shortcuts of a menu bar inside a frameless window only work once the window holds them too.
    m_mainWindow->addActions({m_openItem, m_quitItem, m_helpItem});
}

// Runs once the controller exists. The controller is also the context object of each connection,
// so Qt drops the connections when it is destroyed and no action can call a dead one.
void MainInterface::connectMenuBar()
{
    MainWindowController* c = m_controller.get();
    connect(m_aboutItem, &QAction::triggered, c, [c] { c->about(nullptr); });
    connect(m_openItem, &QAction::triggered, c, [c] { c->addFile(nullptr); });
    connect(m_quitItem, &QAction::triggered, c, [c] { c->closemainwindow(nullptr); });
    connect(m_helpItem, &QAction::triggered, c, [c] { c->help(nullptr); });
    // A dropped path goes straight to openFile(), while the Open item goes through addFile().
    new FileDrop(m_mainWindow.get(), [c](const QString& path) { c->openFile(path); });
}
