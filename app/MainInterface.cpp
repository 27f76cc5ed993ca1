#include "app/MainInterface.h"

#include "app/ImageButton.h"
#include "app/MainWindowController.h"
#include "platform/kit/Application.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* linkButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

MainInterface::MainInterface() : m_controller(std::make_unique<MainWindowController>())
{
    buildMainWindow();
    buildAboutBox();
    buildRingtoneManager();
    buildMenuBar();
    m_controller->awakeFromNib();
}

MainInterface::~MainInterface() = default;

bool MainInterface::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mainWindow.get() && event->type() == QEvent::Close)
        m_controller->windowWillClose(nullptr);
    return QObject::eventFilter(watched, event);
}

void MainInterface::buildMainWindow()
{
    MainWindowController& c = *m_controller;
    m_mainWindow = std::make_unique<QWidget>();
    QWidget* window = m_mainWindow.get();
    window->installEventFilter(this);
    c.window = window;
    c.playWindow = window;
    c.playView = window;

    auto* layout = new QVBoxLayout(window);

    auto* fileRow = new QHBoxLayout;
    c.fileTextField = new QLineEdit(window);
    c.fileTextField->setReadOnly(true);
    c.fileTextField->setPlaceholderText("No file opened");
    auto* openButton = new QPushButton("Open\u2026", window);
    connect(openButton, &QPushButton::clicked, &c, [&c, openButton] { c.addFile(openButton); });
    fileRow->addWidget(c.fileTextField, 1);
    fileRow->addWidget(openButton);
    layout->addLayout(fileRow);

    c.slider = new EditClipSlider(Rect(0, 0, 560, 48), window);
    c.slider->setMinimumSize(560, 48);
    layout->addWidget(c.slider);

    auto* times = new QHBoxLayout;
    c.startTimeTextField = new TimeTextField(window);
    c.endTimeTextField = new TimeTextField(window);
    for (TimeTextField* field : {c.startTimeTextField, c.endTimeTextField})
        connect(field, &TimeTextField::controlTextDidEndEditing, &c,
                [&c](const Notification& n) { c.controlTextDidEndEditing(&n); });
    times->addWidget(new QLabel("Start", window));
    times->addWidget(c.startTimeTextField);
    times->addWidget(new QLabel("End", window));
    times->addWidget(c.endTimeTextField);
    times->addStretch(1);
    c.playButton = new QPushButton("Play", window);
    c.stopButton = new QPushButton("Pause", window);
    c.seekPlayButton = new QPushButton("Play clip", window);
    connect(c.playButton, &QAbstractButton::clicked, &c, [&c] { c.playMusic(c.playButton); });
    connect(c.stopButton, &QAbstractButton::clicked, &c, [&c] { c.stopMusic(c.stopButton); });
    connect(c.seekPlayButton, &QAbstractButton::clicked, &c, [&c] { c.seekMusic(c.seekPlayButton); });
    times->addWidget(c.playButton);
    times->addWidget(c.stopButton);
    times->addWidget(c.seekPlayButton);
    layout->addLayout(times);

    auto* output = new QHBoxLayout;
    c.outPutPathTextField = new QLineEdit(window);
    c.setOutPutPathButton = new QPushButton("Choose\u2026", window);
    output->addWidget(new QLabel("Save to", window));
    output->addWidget(c.outPutPathTextField, 1);
    output->addWidget(c.setOutPutPathButton);
    layout->addLayout(output);

    auto* job = new QHBoxLayout;
    c.clickBox = new QCheckBox("Copy to iPhone", window);
    c.ringtoneEditButton = new QPushButton("Ringtones on iPhone\u2026", window);
    c.ripButton = new ImageButton(window);
    c.ripProgress = new QWidget(window);
    job->addWidget(c.clickBox);
    job->addWidget(c.ringtoneEditButton);
    job->addStretch(1);
    job->addWidget(c.ripProgress);
    job->addWidget(c.ripButton);
    layout->addLayout(job);

    auto* links = new QHBoxLayout;
    c.helpbutton = linkButton("Help", window);
    c.Aboutbutton = linkButton("About", window);
    c.Homepagebutton = linkButton("Homepage", window);
    c.closeButton = new QPushButton(window);
    connect(c.helpbutton, &QAbstractButton::clicked, &c, [&c] { c.help(c.helpbutton); });
    connect(c.Aboutbutton, &QAbstractButton::clicked, &c, [&c] { c.about(c.Aboutbutton); });
    connect(c.Homepagebutton, &QAbstractButton::clicked, &c, [&c] { c.home(c.Homepagebutton); });
    links->addWidget(c.helpbutton);
    links->addWidget(c.Aboutbutton);
    links->addWidget(c.Homepagebutton);
    links->addStretch(1);
    links->addWidget(c.closeButton);
    layout->addLayout(links);
}

void MainInterface::buildAboutBox()
{
    MainWindowController& c = *m_controller;
    m_aboutBox = std::make_unique<QWidget>(nullptr, Qt::Dialog);
    QWidget* box = m_aboutBox.get();
    c.aboultDlg = box;
    auto* layout = new QVBoxLayout(box);
    c.aboutAppNameText = new QLabel(box);
    QFont nameFont = c.aboutAppNameText->font();
    nameFont.setPointSize(nameFont.pointSize() + 6);
    nameFont.setBold(true);
    c.aboutAppNameText->setFont(nameFont);
    c.aboultCopyRightText = new QLabel(box);
    c.versionTextField = new QLabel(box);
    c.aboutHomePage = linkButton(QString(), box);
    c.aboutAboutSupport = linkButton(QString(), box);
    auto* close = new QPushButton("Close", box);
    connect(close, &QPushButton::clicked, &c, [&c, close] { c.closeabout(close); });
    for (QWidget* w : {static_cast<QWidget*>(c.aboutAppNameText), static_cast<QWidget*>(c.aboultCopyRightText),
                       static_cast<QWidget*>(c.versionTextField), static_cast<QWidget*>(c.aboutHomePage),
                       static_cast<QWidget*>(c.aboutAboutSupport)})
        layout->addWidget(w, 0, Qt::AlignHCenter);
    layout->addWidget(close, 0, Qt::AlignRight);
}

void MainInterface::buildRingtoneManager()
{
    MainWindowController& c = *m_controller;
    m_ringtoneManager = std::make_unique<QWidget>(nullptr, Qt::Dialog);
    c.editRingtoneWindow = m_ringtoneManager.get();
}

void MainInterface::buildMenuBar()
{
    MainWindowController& c = *m_controller;
    m_menuBar = new QMenuBar(m_mainWindow.get());
    m_mainWindow->layout()->setMenuBar(m_menuBar);
    c.mainMenu = m_menuBar;

    QMenu* appMenu = m_menuBar->addMenu("Brevallo");
    QAction* about = appMenu->addAction("About @");
    connect(about, &QAction::triggered, &c, [&c] { c.about(nullptr); });
    appMenu->addSeparator();
    QAction* hide = appMenu->addAction("Hide @");
    hide->setShortcut(QKeySequence("Ctrl+H"));
    connect(hide, &QAction::triggered, m_mainWindow.get(), &QWidget::showMinimized);
    QAction* quit = appMenu->addAction("Quit @");
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, &c, [] { Application::terminate(); });

    QMenu* fileMenu = m_menuBar->addMenu("File");
    QAction* open = fileMenu->addAction("Open\u2026");
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, &c, [&c] { c.addFile(nullptr); });
}
