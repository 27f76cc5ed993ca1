#pragma once

#include "app/window/ClipModel.h"
#include "ui/waveform/WaveformView.h"

#include <QObject>
#include <QString>

#include <utility>

class ClipEditor;
class DetailWaveformLoader;
class EdgeSnapper;
class MainWindowController;
class SongAnalysisLoader;
class WaveformPanel;

// The detail waveform in the main window: its view follows the slider (the overview), the clip record and the
// preview, and the slider follows its edge drags and clicks; levels for what it shows come from the file, and
// an edge set by a drag or a key snaps to a zero crossing or to a beat or onset (aubio's, from the
// converter library's analysis of the file) as the panel's options say. GUI thread only.
class ClipWaveform : public QObject
{
    Q_OBJECT
public:
    using Edge = WaveformView::Edge;

    ClipWaveform(MainWindowController& controller, ClipEditor& editor, WaveformPanel& panel);
    ~ClipWaveform() override;

    void fileLoaded(const QString& path, double seconds);
    // The view takes the clip, the playhead and the preview's state as they stand.
    void sync();
    // An edge was set by a gesture or a key: it snaps, as the options say (`toBeat`: Shift was held), in the
    // gesture's undo `step`, or in one of its own.
    void edgeSet(Edge edge, bool toBeat, ClipModel::Step step = 0);

    DetailWaveformLoader& loader() const { return *m_loader; }
    EdgeSnapper& snapper() const { return *m_snapper; }
    // The file's beats and onsets, analysed once per file; others that need them can listen here too.
    SongAnalysisLoader& analysis() const { return *m_analysis; }

private:
    void observe();
    void dragEdge(Edge edge, double seconds);
    void snapped(Edge edge, double asked, double found);
    double edgeTime(Edge edge) const;
    void setEdge(Edge edge, double seconds, ClipModel::Step step);
    bool snapsToBeat(bool shift) const;

    MainWindowController& m_controller;
    ClipEditor& m_editor;
    WaveformPanel& m_panel;
    DetailWaveformLoader* m_loader = nullptr;
    EdgeSnapper* m_snapper = nullptr;
    SongAnalysisLoader* m_analysis = nullptr;
    // The clip's edges as they stood outside the slider's last press.
    std::pair<double, double> m_settledClip;
    // The undo step of the detail view's drag under way, and of the zero-crossing asked for each edge.
    ClipModel::Step m_viewStep = 0;
    std::pair<ClipModel::Step, ClipModel::Step> m_snapSteps;
};
