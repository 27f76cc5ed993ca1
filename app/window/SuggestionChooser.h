#pragma once

#include "app/workflow/ClipSuggestions.h"

#include <QObject>
#include <QString>

class ClipEditor;
class MainWindowController;
class QAbstractButton;
class QLabel;
class QSpinBox;
class QWidget;
class SongAnalysisLoader;
class WaveformView;

// The open file's suggested clips in the window: worked out from its analysis (run off the GUI thread by the
// loader) for the chosen ringtone length, marked and numbered 1 to 3 on the slider and the detail waveform, and
// stepped through with the "Suggest" button, N and Shift+N. Choosing one sets the clip, which stays the user's to
// adjust; the next Space then plays it ("Play clip"). A line beside the button says how far the analysis is, or
// why there is no suggestion. GUI thread only.
class SuggestionChooser : public QObject
{
    Q_OBJECT
public:
    // The button, the length box and the line are made in `view`, for the window's layout to place.
    SuggestionChooser(MainWindowController& controller, ClipEditor& editor, SongAnalysisLoader& analysis,
                      WaveformView& waveform, QWidget* view);
    ~SuggestionChooser() override;

    QAbstractButton& suggestButton() const { return *m_button; }
    QSpinBox& lengthBox() const { return *m_length; }
    QLabel& statusLabel() const { return *m_status; }

    const ClipSuggestions& suggestions() const { return m_suggestions; }
    // The number (1 to 3) of the suggestion the clip is, 0 when it is none of them (adjusted, undone).
    int chosen() const { return m_chosen; }
    // Chooses the suggestion after the one last chosen (`by` 1) or before it (-1), going round; nothing without
    // suggestions.
    void step(int by);
    void choose(int number);
    // A new file: its suggestions are unknown until its analysis is done.
    void fileLoaded();
    // True once after a suggestion was chosen, while the clip is still that suggestion: Space plays it.
    bool takeClipToPlay();

signals:
    // The suggestions were worked out again, or there are none now.
    void suggestionsChanged();

private:
    void progressed(double fraction);
    void analysed();
    void failed();
    void lengthChosen(int seconds);
    void recompute();
    // The clip changed, by a choice, a hand or an undo: the suggestion it is stands out, if any.
    void followClip();
    int suggestionAt(double start, double end) const;
    // The most a suggestion may last: 30 s when the copy goes to the phone as an alert tone, else 40.
    double longest() const;
    void showMarks();
    void describe();
    // The one place a suggestion becomes the clip.
    void setClip(double start, double end);

    MainWindowController& m_controller;
    ClipEditor& m_editor;
    SongAnalysisLoader& m_analysis;
    WaveformView& m_waveform;
    QAbstractButton* m_button = nullptr;
    QSpinBox* m_length = nullptr;
    QLabel* m_status = nullptr;
    ClipSuggestions m_suggestions;
    int m_chosen = 0;
    // Where N and Shift+N step from: the suggestion last chosen, even once the clip was adjusted.
    int m_stepFrom = 0;
    double m_longest = ClipSuggestions::kLongest;
    bool m_playChosen = false;
};
