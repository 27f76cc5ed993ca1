/*
 * Joins the waveform view to a horizontal scrollbar and a row of buttons and options, and keeps
 * the scrollbar and the view in step. Buttons and key shortcuts call the view directly; a change
 * of its start or scale comes back through viewChanged to followView, which rewrites the
 * scrollbar. A user's scroll goes the other way, as a pixel count turned into seconds. The two
 * snap boxes are built and laid out here, but nothing here reads their state.
 */
#include "ui/waveform/WaveformPanel.h"

#include "ui/waveform/WaveformView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const ToolStyle = "QToolButton, QCheckBox { color: #c9d1e0; font-size: 11px; }";

QToolButton* toolButton(QWidget* parent, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    // Without focus, a click on a button leaves the keyboard with the field or view that had it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}

QCheckBox* option(QWidget* parent, const QString& text, const QString& tip, bool checked)
{
    auto* box = new QCheckBox(text, parent);
    box->setToolTip(tip);
    box->setChecked(checked);
    // A click can focus the box, but Tab passes it by.
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

} // namespace

WaveformPanel::WaveformPanel(QWidget* parent) : QWidget(parent), m_view(new WaveformView(this))
{
    setStyleSheet(ToolStyle);
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_scrollBar);
    // Creates the buttons that the connections below use, so it has to run before them.
    layout->addWidget(buildTools());

    connect(m_view, &WaveformView::viewChanged, this, &WaveformPanel::followView);
    // Scrollbar values are pixels at the present scale: value 300 at 0.01 s a pixel scrolls to 3
    // s.
    connect(m_scrollBar, &QScrollBar::valueChanged, this,
            [this](int value) { m_view->scrollTo(value * m_view->secondsPerPixel()); });
    connect(m_zoomIn, &QAbstractButton::clicked, m_view, &WaveformView::zoomIn);
    connect(m_zoomOut, &QAbstractButton::clicked, m_view, &WaveformView::zoomOut);
    connect(m_zoomToClip, &QAbstractButton::clicked, m_view, &WaveformView::zoomToClip);
    connect(m_wholeFile, &QAbstractButton::clicked, m_view, &WaveformView::wholeFile);
    connect(m_decibels, &QAbstractButton::toggled, m_view, &WaveformView::setDecibels);
    // + and − zoom anywhere in the window; a field being typed in keeps its characters.
    for (const auto& [key, zoom] : {std::pair{Qt::Key_Plus, &WaveformView::zoomIn},
                                    {Qt::Key_Equal, &WaveformView::zoomIn},
                                    {Qt::Key_Minus, &WaveformView::zoomOut}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, m_view, zoom);
    }
    // No viewChanged has arrived yet, so the scrollbar takes the view's first state here.
    followView();
}

QWidget* WaveformPanel::buildTools()
{
    auto* tools = new QWidget(this);
    m_zoomOut = toolButton(tools, QString::fromUtf8("\u2212"), tr("Zoom out (−, Ctrl+wheel)"));
    m_zoomIn = toolButton(tools, "+", tr("Zoom in (+, Ctrl+wheel)"));
    m_zoomOut->setAccessibleName(tr("Zoom out"));
    m_zoomIn->setAccessibleName(tr("Zoom in"));
    m_zoomToClip = toolButton(tools, tr("Zoom to clip"), tr("Show the clip, edge to edge"));
    m_wholeFile = toolButton(tools, tr("Whole file"), tr("Show the whole file"));
    m_decibels = toolButton(tools, tr("dB"), tr("Show the levels in decibels, so quiet passages read"));
    m_decibels->setCheckable(true);
    m_snapToZero = option(tools, tr("Snap to zero crossing"),
                          tr("Move each edge to the nearest zero crossing within 10 ms, so the ringtone starts and "
                             "ends without a click"),
                          true);
    m_snapToBeat = option(tools, tr("Snap to beat"),
                          tr("Move each edge to the nearest beat or onset (or hold Shift while dragging)"), false);
    auto* row = new QHBoxLayout(tools);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (QWidget* widget :
         {static_cast<QWidget*>(m_zoomOut), static_cast<QWidget*>(m_zoomIn), static_cast<QWidget*>(m_zoomToClip),
          static_cast<QWidget*>(m_wholeFile), static_cast<QWidget*>(m_decibels)})
        row->addWidget(widget);
    row->addStretch(1);
    row->addWidget(m_snapToZero);
    row->addSpacing(6);
    row->addWidget(m_snapToBeat);
    return tools;
}

// The scrollbar counts the timeline's pixels at the view's scale.
void WaveformPanel::followView()
{
    // Unblocked, the setters below could emit valueChanged, and scrollTo would then pull the view
    // to a whole pixel while it is still reporting its own change.
    const QSignalBlocker blocker(m_scrollBar);
    // The furthest scroll position: 60 s at 0.01 s a pixel makes 6000 pixels, so a view of 800
    // columns starts at pixel 5200 at most. A file that fits gives 0, which disables the bar.
    const qint64 last = std::max<qint64>(m_view->timelinePixels() - m_view->columns(), 0);
    // The bar counts in int, hence the cap. The range goes before the value because the bar clamps
    // its value to the range it has.
    m_scrollBar->setRange(0, static_cast<int>(std::min<qint64>(last, std::numeric_limits<int>::max())));
    m_scrollBar->setPageStep(m_view->columns());
    m_scrollBar->setSingleStep(std::max(m_view->columns() / 10, 1));
    m_scrollBar->setValue(static_cast<int>(m_view->scrollPixel()));
    m_scrollBar->setEnabled(last > 0);
}
