#include "app/window/ClipWaveform.h"

#include "app/window/ClipEditor.h"
#include "app/window/DetailWaveformLoader.h"
#include "app/window/EdgeSnapper.h"
#include "app/window/MainWindowController.h"
#include "app/window/PreviewSession.h"
#include "app/window/SongAnalysisLoader.h"
#include "app/workflow/Musicfile.h"
#include "platform/kit/NotificationCenter.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/waveform/WaveformPanel.h"

#include <QCheckBox>
#include <QGuiApplication>

#include <cmath>

ClipWaveform::ClipWaveform(MainWindowController& controller, ClipEditor& editor, WaveformPanel& panel)
    : QObject(nullptr), m_controller(controller), m_editor(editor), m_panel(panel),
      m_loader(new DetailWaveformLoader(this)), m_snapper(new EdgeSnapper(this)),
      m_analysis(new SongAnalysisLoader(this))
{
    observe();
}

ClipWaveform::~ClipWaveform()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ClipWaveform::observe()
{
    WaveformView& view = m_panel.view();
    connect(&view, &WaveformView::levelsWanted, m_loader, &DetailWaveformLoader::request);
    connect(m_loader, &DetailWaveformLoader::levelsArrived, &view, &WaveformView::setLevels);
    connect(&view, &WaveformView::edgeDragged, this, &ClipWaveform::dragEdge);
    connect(&view, &WaveformView::edgeDropped, this, &ClipWaveform::edgeSet);
    connect(&view, &WaveformView::playheadPicked, this, [this](double seconds) { m_editor.movePlayhead(seconds); });
    connect(m_snapper, &EdgeSnapper::zeroCrossingFound, this, &ClipWaveform::snapped);
    connect(&m_editor, &ClipEditor::refreshed, this, &ClipWaveform::sync);
    connect(m_analysis, &SongAnalysisLoader::analysed, this, [this] {
        std::vector<double> times = m_analysis->beats();
        times.insert(times.end(), m_analysis->onsets().begin(), m_analysis->onsets().end());
        m_snapper->setBeats(std::move(times));
    });

    NotificationCenter& center = NotificationCenter::defaultCenter();
    EditClipSlider* slider = &m_controller.slider();
    center.addObserver(this, SliderSetCursorCurrentPosition, slider, [this](const Notification&) { sync(); });
    center.addObserver(this, SliderSetSelectionRangeStartPosition, slider, [this](const Notification&) { sync(); });
    center.addObserver(this, SliderSetSelectionRangeEndPosition, slider, [this](const Notification&) { sync(); });
    // An edge the overview's press moved snaps where the press ends, as a drag on the detail view does; a press
    // that moved nothing snaps nothing.
    center.addObserver(this, SliderSetCursorCurrentPositionByMouseUp, slider, [this](const Notification&) {
        const bool shift = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
        const auto [start, end] = m_settledClip;
        if (edgeTime(Edge::Start) != start)
            edgeSet(Edge::Start, shift);
        if (edgeTime(Edge::End) != end)
            edgeSet(Edge::End, shift);
        sync();
    });
}

void ClipWaveform::fileLoaded(const QString& path, double seconds)
{
    m_loader->setFile(path);
    m_snapper->setFile(path);
    m_analysis->load(path);
    m_panel.view().setDuration(seconds);
    sync();
}

void ClipWaveform::sync()
{
    WaveformView& view = m_panel.view();
    if (!m_controller.musicfile())
        return;
    view.setClip(edgeTime(Edge::Start), edgeTime(Edge::End));
    if (const EditClipSlider& slider = m_controller.slider(); !slider.bMouseDown() && !slider.bMouseDragged())
        m_settledClip = {edgeTime(Edge::Start), edgeTime(Edge::End)};
    view.setFollowing(m_controller.preview().isPlaying());
    view.setPlayhead(m_controller.slider().currentPosition());
}

double ClipWaveform::edgeTime(Edge edge) const
{
    const Musicfile* record = m_controller.musicfile().get();
    if (!record)
        return 0.0;
    return edge == Edge::Start ? record->startTime() : record->endTime();
}

void ClipWaveform::setEdge(Edge edge, double seconds)
{
    const bool start = edge == Edge::Start;
    m_editor.moveHandle(start ? ClipEditor::Handle::Start : ClipEditor::Handle::End, seconds);
    const EditClipSlider& slider = m_controller.slider();
    const double kept = start ? slider.selectionRangeStartPosition() : slider.selectionRangeEndPosition();
    // The slider's single precision can't hold a time to the sample; the record, which the cut reads, can.
    if (Musicfile* record = m_controller.musicfile().get(); record && std::fabs(kept - seconds) < 1e-3)
        start ? record->setStartTime(seconds) : record->setendTime(seconds);
    sync();
}

bool ClipWaveform::snapsToBeat(bool shift) const
{
    return m_snapper->hasBeats() && (shift || m_panel.snapToBeatBox().isChecked());
}

void ClipWaveform::dragEdge(Edge edge, double seconds)
{
    const bool shift = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    setEdge(edge, snapsToBeat(shift) ? m_snapper->nearestBeat(seconds) : seconds);
}

void ClipWaveform::edgeSet(Edge edge, bool toBeat)
{
    if (!m_controller.musicfile())
        return;
    if (snapsToBeat(toBeat))
        setEdge(edge, m_snapper->nearestBeat(edgeTime(edge)));
    if (m_panel.snapToZeroBox().isChecked())
        m_snapper->findZeroCrossing(edge, edgeTime(edge));
}

void ClipWaveform::snapped(Edge edge, double asked, double found)
{
    // An edge moved again since it was asked about keeps its new place.
    if (std::fabs(edgeTime(edge) - asked) > 1e-9 || !m_panel.snapToZeroBox().isChecked())
        return;
    setEdge(edge, found);
}
