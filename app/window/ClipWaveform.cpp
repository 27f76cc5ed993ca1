/*
 * Joins the detail view to the clip model in both directions. Drags reach dragEdge(), go through
 * the editor to the model, and come back to the view by sync(), which reads the clip, playhead and
 * preview afresh. When a gesture ends, edgeSet() snaps to a beat first and then asks the snapper
 * for a zero crossing, whose answer arrives in snapped(). The gesture's step number travels along
 * this chain so that the drag and its snaps can merge.
 */
#include "app/window/ClipWaveform.h"

#include "app/window/ClipEditor.h"
#include "app/window/ClipModel.h"
#include "app/window/DetailWaveformLoader.h"
#include "app/window/EdgeSnapper.h"
#include "app/window/MainWindowController.h"
#include "app/window/PreviewSession.h"
#include "app/window/SongAnalysisLoader.h"
#include "app/workflow/Musicfile.h"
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

ClipWaveform::~ClipWaveform() = default;

void ClipWaveform::observe()
{
    WaveformView& view = m_panel.view();
    connect(&view, &WaveformView::levelsWanted, m_loader, &DetailWaveformLoader::request);
    connect(m_loader, &DetailWaveformLoader::levelsArrived, &view, &WaveformView::setLevels);
    connect(&view, &WaveformView::edgeDragged, this, &ClipWaveform::dragEdge);
    connect(&view, &WaveformView::edgeDropped, this, [this](Edge edge, bool toBeat) {
        // The drag and the snap that follows it are one undo step.
        const ClipModel::Step step = m_viewStep;
        // Cleared so that the next drag opens a new step; a drop with no drag before it passes 0,
        // and edgeSet() then begins one.
        m_viewStep = 0;
        edgeSet(edge, toBeat, step);
    });
    connect(&view, &WaveformView::playheadPicked, this, [this](double seconds) { m_editor.movePlayhead(seconds); });
    connect(m_snapper, &EdgeSnapper::zeroCrossingFound, this, &ClipWaveform::snapped);
    connect(&m_editor, &ClipEditor::refreshed, this, &ClipWaveform::sync);
    connect(m_analysis, &SongAnalysisLoader::analysed, this, [this] {
        std::vector<double> times = m_analysis->beats();
        times.insert(times.end(), m_analysis->onsets().begin(), m_analysis->onsets().end());
        m_snapper->setBeats(std::move(times));
    });

    EditClipSlider* slider = &m_controller.slider();
    connect(slider, &Slider::cursorCurrentPositionChanged, this, &ClipWaveform::sync);
    connect(&m_controller.clipModel(), &ClipModel::clipChanged, this, &ClipWaveform::sync);
    // An edge the overview's press moved snaps where the press ends, as a drag on the detail view does, in the
    // press's undo step; a press that moved nothing snaps nothing.
    connect(slider, &Slider::cursorReleased, this, [this] {
        const bool shift = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
        // A copy, because edgeSet() below leads to sync(), which may overwrite the member. If 10 s
        // to 40 s stood before the press and the end is now at 35 s, only the end snaps. Exact
        // comparison works since both sides are converted from whole microseconds in the same way.
        const auto [start, end] = m_settledClip;
        const ClipModel::Step step = m_controller.sliderStep();
        if (edgeTime(Edge::Start) != start)
            edgeSet(Edge::Start, shift, step);
        if (edgeTime(Edge::End) != end)
            edgeSet(Edge::End, shift, step);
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
    // Held still while the mouse is down or dragging, so that the release can tell which edges the
    // press moved.
    if (const EditClipSlider& slider = m_controller.slider(); !slider.bMouseDown() && !slider.bMouseDragged())
        m_settledClip = {edgeTime(Edge::Start), edgeTime(Edge::End)};
    view.setFollowing(m_controller.preview().isPlaying());
    view.setPlayhead(m_controller.slider().currentPosition());
}

double ClipWaveform::edgeTime(Edge edge) const
{
    const ClipModel& clip = m_controller.clipModel();
    return ClipModel::toSeconds(edge == Edge::Start ? clip.startUs() : clip.endUs());
}

void ClipWaveform::setEdge(Edge edge, double seconds, ClipModel::Step step)
{
    m_editor.moveHandle(edge == Edge::Start ? ClipEditor::Handle::Start : ClipEditor::Handle::End, seconds, step);
    // If limiting the move leaves the clip unchanged, the model emits no clipChanged, so the view
    // is given the model's edges here.
    sync();
}

bool ClipWaveform::snapsToBeat(bool shift) const
{
    // Until there are beats, neither Shift nor the box has an effect, and the callers don't ask
    // for the nearest one.
    return m_snapper->hasBeats() && (shift || m_panel.snapToBeatBox().isChecked());
}

void ClipWaveform::dragEdge(Edge edge, double seconds)
{
    // The first movement of a drag opens the step; the following ones reuse it until the drop.
    if (m_viewStep == 0)
        m_viewStep = m_controller.clipModel().beginStep();
    const bool shift = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    setEdge(edge, snapsToBeat(shift) ? m_snapper->nearestBeat(seconds) : seconds, m_viewStep);
}

void ClipWaveform::edgeSet(Edge edge, bool toBeat, ClipModel::Step step)
{
    if (!m_controller.musicfile())
        return;
    // Alone, the snap is an undo step of its own.
    if (step == 0)
        step = m_controller.clipModel().beginStep();
    if (snapsToBeat(toBeat))
        setEdge(edge, m_snapper->nearestBeat(edgeTime(edge)), step);
    if (!m_panel.snapToZeroBox().isChecked())
        return;
    (edge == Edge::Start ? m_snapSteps.first : m_snapSteps.second) = step;
    // The edge is read again here, after any beat snap, so the search is asked about the place
    // where it now stands.
    m_snapper->findZeroCrossing(edge, edgeTime(edge));
}

// The edge and the option may both have changed since the search was asked for. The tolerance is a
// thousandth of a microsecond, far below the model's unit of one, so even the smallest move
// discards the answer. Steps are kept per edge, so a request for one edge doesn't replace the
// other's.
void ClipWaveform::snapped(Edge edge, double asked, double found)
{
    // An edge moved again since it was asked about keeps its new place.
    if (std::fabs(edgeTime(edge) - asked) > 1e-9 || !m_panel.snapToZeroBox().isChecked())
        return;
    setEdge(edge, found, edge == Edge::Start ? m_snapSteps.first : m_snapSteps.second);
}
