#pragma once

#include "app/window/ClipModel.h"
#include "app/workflow/ClipEffects.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <optional>

#include <memory>
#include <vector>

class EditClipSlider;
class MainWindowController;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QWidget;
class SuggestionChooser;
class TimeTextField;
class WaveformLoader;
class WaveformPanel;
class ClipWaveform;

// The clip editing the main window adds to the controller's workflow: the waveform under the timeline, the
// readouts (playhead, clip length, file length, why a typed time was turned down), the keyboard commands, the
// fade and loudness options, and the guards before a ringtone is made (an empty clip, one over the 40 seconds
// the phone plays as a ringtone or 30 as an alert tone, a second press of Generate, controls that would change
// the clip during a job). GUI thread only.
class ClipEditor : public QObject
{
    Q_OBJECT
public:
    static constexpr int RepeatPressMs = 500;
    enum class Handle { Start, End };

    // `view` is the window's content, where the readouts and options are placed; `lockedDuringJob` are the
    // controls that would change the clip or its file while a ringtone is being made.
    ClipEditor(MainWindowController& controller, QWidget* view, std::vector<QWidget*> lockedDuringJob);
    ~ClipEditor() override;

    // m:ss.s (m:ss.mmm with `milliseconds`), hours added when there are any.
    static QString clockText(double seconds, bool milliseconds = false);

    QLabel& playheadLabel() const { return *m_playhead; }
    QLabel& clipLengthLabel() const { return *m_clipLength; }
    QLabel& fileLengthLabel() const { return *m_fileLength; }
    QLabel& startHint() const { return *m_startHint; }
    QLabel& endHint() const { return *m_endHint; }
    QComboBox& fadeInBox() const { return *m_fadeIn; }
    QComboBox& fadeOutBox() const { return *m_fadeOut; }
    QCheckBox& loudnessBox() const { return *m_loudness; }
    WaveformLoader& waveform() const { return *m_waveform; }
    // The detail waveform, for the window's layout to place above the slider.
    WaveformPanel& waveformPanel() const { return *m_waveformPanel; }
    ClipWaveform& clipWaveform() const { return *m_clipWaveform; }
    SuggestionChooser& suggestions() const { return *m_suggestions; }
    Handle lastMovedHandle() const { return m_lastHandle; }

    ClipEffects effects() const;
    // The chain for the marked clip; empty when no option is on.
    QString filterChain() const;

    // A file was loaded: its length, a new waveform, fresh readouts.
    void fileLoaded(const QString& path, double seconds);
    // False when a press of Generate comes within half a second of the last one.
    bool acceptPress();
    // Whether the marked clip may be made now; may first ask the user about the phone's limit, and trim.
    bool mayGenerate();
    void jobStarted();
    // From jobStarted() until jobEnded(): the clip and its file are the job's.
    bool isBusy() const { return m_busy; }
    // `stopped`: the user stopped it, and a press right after is still part of the same double press.
    void jobEnded(bool stopped);
    // Readouts and the Generate button follow the clip as it stands.
    void refresh();
    // A handle moved to `seconds`, kept within the file and on its side of the other handle: an undo step of its
    // own, or part of `step`'s.
    void moveHandle(Handle handle, double seconds, ClipModel::Step step = 0);
    // The time typed into `field` becomes its edge, or stays in the field marked with why it can't.
    void commitTypedTime(TimeTextField& field);
    // Why `seconds`, typed for `handle`'s edge, can't be one; empty when it can.
    QString refusalFor(Handle handle, std::optional<double> seconds) const;
    // The copy goes to the phone as an alert tone.
    bool asAlertTone() const;
    // The playhead moved to `seconds`; a running preview goes there.
    void movePlayhead(double seconds);

signals:
    // The readouts were brought up to date with the clip, the playhead and the preview.
    void refreshed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildReadouts(QWidget* view);
    void buildOptions(QWidget* view);
    void observe();
    bool handleKey(QKeyEvent& event);
    bool typingInto(const QWidget* focus) const;
    void togglePlayback();
    void setEdgeAtPlayhead(Handle handle, double playhead);
    // The arrow keys: the last-moved handle moves by `seconds`.
    void nudgeHandle(double seconds);
    void clipChanged(const ClipModel::Clip& before, const ClipModel::Clip& after);
    static ClipModel::Edge edgeOf(Handle handle);
    void showRefusal(QLabel& hint);
    double markedStart() const;
    double markedEnd() const;
    double editedSeconds(const TimeTextField& field, double fallback) const;
    // The longest clip the phone plays as the kind the copy goes as.
    double phoneLimitSeconds() const;
    bool overPhoneLimit(double length) const;

    MainWindowController& m_controller;
    std::vector<QWidget*> m_locked;
    WaveformLoader* m_waveform = nullptr;
    WaveformPanel* m_waveformPanel = nullptr;
    std::unique_ptr<ClipWaveform> m_clipWaveform;
    std::unique_ptr<SuggestionChooser> m_suggestions;
    QLabel* m_playhead = nullptr;
    QLabel* m_clipLength = nullptr;
    QLabel* m_fileLength = nullptr;
    QLabel* m_startHint = nullptr;
    QLabel* m_endHint = nullptr;
    QComboBox* m_fadeIn = nullptr;
    QComboBox* m_fadeOut = nullptr;
    QCheckBox* m_loudness = nullptr;
    Handle m_lastHandle = Handle::End;
    double m_duration = 0.0; // the file's exact length, in seconds
    bool m_busy = false;
    QElapsedTimer m_lastPress;
};
