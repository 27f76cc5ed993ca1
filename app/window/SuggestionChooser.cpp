/*
 * Turns a finished analysis into numbered clip suggestions and keeps the button, the status line
 * and the marks on both views in step with them. A new length or a changed limit works the list
 * out again from the same analysis, without decoding the file again. Choosing a suggestion writes
 * it to the clip model, and the model's change signal leads back here to find which suggestion, if
 * any, the clip now is. Suggestions are numbered from 1 throughout, and 0 stands for none.
 */
#include "app/window/SuggestionChooser.h"

#include "app/window/ClipEditor.h"
#include "app/window/ClipModel.h"
#include "app/window/MainWindowController.h"
#include "app/window/SongAnalysisLoader.h"
#include "app/workflow/Settings.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/waveform/WaveformView.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace {

// A clip still counts as the suggestion chosen while its edges are this near the suggestion's.
constexpr double kSameEdge = 1e-3;

// "1:02.5–1:32.5" on the line; read out as words.
QString range(double start, double end)
{
    return SuggestionChooser::tr("%1\u2013%2").arg(ClipEditor::clockText(start), ClipEditor::clockText(end));
}

QString spokenRange(double start, double end)
{
    return SuggestionChooser::tr("%1 to %2").arg(ClipEditor::clockText(start), ClipEditor::clockText(end));
}

} // namespace

SuggestionChooser::SuggestionChooser(MainWindowController& controller, ClipEditor& editor, SongAnalysisLoader& analysis,
                                     WaveformView& waveform, QWidget* view)
    : QObject(nullptr), m_controller(controller), m_editor(editor), m_analysis(analysis), m_waveform(waveform),
      m_button(new QPushButton(tr("Suggest"), view)), m_length(new QSpinBox(view)), m_status(new QLabel(view))
{
    m_button->setToolTip(tr("Choose the next suggested clip (N; Shift+N goes back)"));
    m_button->setFocusPolicy(Qt::ClickFocus);
    m_button->setEnabled(false);
    // The range comes before the value, so a stored length outside it is brought to the nearest
    // limit.
    m_length->setRange(static_cast<int>(ClipSuggestions::kShortest), static_cast<int>(ClipSuggestions::kLongest));
    m_length->setSuffix(tr(" s"));
    m_length->setValue(static_cast<int>(std::lround(controller.settings().ringtoneLength())));
    m_length->setToolTip(tr("About how long the suggested clips are"));
    m_length->setAccessibleName(tr("Suggestion length"));
    m_length->setFocusPolicy(Qt::ClickFocus);
    m_status->setStyleSheet("font-size: 11px;");
    // The text's width is ignored in the layout, so a long status line can't force the window
    // wider.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(m_button, &QPushButton::clicked, this, [this] { step(1); });
    // Connected after the first setValue(), so filling the box neither writes the setting back nor
    // starts a recompute.
    connect(m_length, &QSpinBox::valueChanged, this, &SuggestionChooser::lengthChosen);
    connect(&m_analysis, &SongAnalysisLoader::progressed, this, &SuggestionChooser::progressed);
    connect(&m_analysis, &SongAnalysisLoader::analysed, this, &SuggestionChooser::analysed);
    connect(&m_analysis, &SongAnalysisLoader::failed, this, &SuggestionChooser::failed);
    connect(&m_controller.clipModel(), &ClipModel::clipChanged, this, &SuggestionChooser::followClip);
    // The alert tone box and the copy box decide the longest clip; the editor refreshes on either.
    connect(&m_editor, &ClipEditor::refreshed, this, [this] {
        // A recompute drops the current choice, so a refresh that leaves the limit as it was must
        // not cause one. Before the analysis is done there is nothing to compute from, and
        // analysed() will read the limit then.
        if (longest() != m_longest && m_analysis.analysis() != nullptr)
            recompute();
    });
    describe();
}

SuggestionChooser::~SuggestionChooser() = default;

void SuggestionChooser::fileLoaded()
{
    m_suggestions = {};
    m_chosen = 0;
    m_stepFrom = 0;
    m_playChosen = false;
    m_status->setText(tr("Finding clips\u2026"));
    showMarks();
    describe();
    emit suggestionsChanged();
}

void SuggestionChooser::progressed(double fraction)
{
    m_status->setText(tr("Finding clips\u2026 %1 %").arg(std::lround(fraction * 100)));
}

void SuggestionChooser::analysed()
{
    recompute();
}

void SuggestionChooser::failed()
{
    // An empty list that carries a reason: describe() then disables the button and shows why.
    m_suggestions = ClipSuggestions::unreadable();
    m_chosen = 0;
    showMarks();
    describe();
    emit suggestionsChanged();
}

void SuggestionChooser::lengthChosen(int seconds)
{
    // Stored even while the analysis is still running; recompute() reads the box once it is done.
    m_controller.settings().setRingtoneLength(seconds);
    if (m_analysis.analysis() != nullptr)
        recompute();
}

void SuggestionChooser::recompute()
{
    // Kept for the refreshed() handler, which compares it with the limit then in force.
    m_longest = longest();
    m_suggestions = ClipSuggestions::of(m_analysis.analysis(), m_length->value(), m_longest);
    // The old numbers, and a pending request to play, belong to the list just replaced.
    m_chosen = 0;
    m_stepFrom = 0;
    m_playChosen = false;
    showMarks();
    describe();
    emit suggestionsChanged();
}

double SuggestionChooser::longest() const
{
    return m_editor.asAlertTone() ? ClipSuggestions::kLongestAlert : ClipSuggestions::kLongest;
}

void SuggestionChooser::showMarks()
{
    std::vector<Slider::MarkedRange> onSlider;
    std::vector<WaveformView::Mark> onWaveform;
    for (size_t i = 0; i < m_suggestions.clips.size(); ++i) {
        const ClipSuggestions::Clip& clip = m_suggestions.clips[i];
        // The same number goes to both views, and it is the one choose() takes.
        const int number = static_cast<int>(i) + 1;
        onSlider.push_back({static_cast<float>(clip.start), static_cast<float>(clip.end), number});
        onWaveform.push_back({clip.start, clip.end, number});
    }
    m_controller.slider().setMarkedRanges(std::move(onSlider), m_chosen);
    m_waveform.setMarks(std::move(onWaveform), m_chosen);
}

// The line beside the button and the button's description name what there is to choose, or why there is nothing.
void SuggestionChooser::describe()
{
    const auto count = static_cast<int>(m_suggestions.clips.size());
    m_button->setEnabled(count > 0);
    if (count == 0) {
        const QString why =
            m_suggestions.reason.isEmpty() ? QString() : tr("No suggestion: %1.").arg(m_suggestions.reason);
        // Without a reason the line keeps its text, so "Finding clips" stays up while the analysis
        // runs.
        if (!why.isEmpty())
            m_status->setText(tr("No suggestion: %1").arg(m_suggestions.briefReason));
        m_status->setToolTip(why);
        m_button->setAccessibleDescription(why);
        return;
    }
    // Clears the reason an earlier empty list may have left.
    m_status->setToolTip(QString());
    QStringList ranges;
    for (int i = 0; i < count; ++i) {
        const ClipSuggestions::Clip& clip = m_suggestions.clips[static_cast<size_t>(i)];
        ranges << tr("%1: %2").arg(i + 1).arg(spokenRange(clip.start, clip.end));
    }
    m_button->setAccessibleDescription(tr("Suggested clips, best first: %1").arg(ranges.join(QStringLiteral("; "))));
    if (m_chosen == 0) {
        m_status->setText(tr("Suggested clips: %n (N)", nullptr, count));
        return;
    }
    const ClipSuggestions::Clip& clip = m_suggestions.clips[static_cast<size_t>(m_chosen - 1)];
    m_status->setText(tr("%1 of %2: %3").arg(m_chosen).arg(count).arg(range(clip.start, clip.end)));
}

void SuggestionChooser::step(int by)
{
    // Does nothing while the editor is busy, as in choose().
    const auto count = static_cast<int>(m_suggestions.clips.size());
    if (count == 0 || m_editor.isBusy())
        return;
    // From none, forward is the best and back the last.
    const int from = m_stepFrom == 0 ? (by > 0 ? 0 : 1) : m_stepFrom;
    // Counts from 0 for the remainder, then back to 1. With three clips, forward from 3 gives 3 %
    // 3 = 0, so 1. Back from none starts at 1: -1 % 3 is -1 in C++, and adding the count before
    // the second remainder makes it 2, so 3.
    choose(((from - 1 + by) % count + count) % count + 1);
}

void SuggestionChooser::choose(int number)
{
    if (number < 1 || number > static_cast<int>(m_suggestions.clips.size()) || m_editor.isBusy())
        return;
    const ClipSuggestions::Clip& clip = m_suggestions.clips[static_cast<size_t>(number - 1)];
    setClip(clip.start, clip.end);
    // Set here as well as in followClip(), which knows only which suggestion the clip equals. That
    // this was a deliberate choice, to step from and to play next, is recorded only here.
    m_chosen = number;
    m_stepFrom = number;
    m_playChosen = true;
    showMarks();
    describe();
}

int SuggestionChooser::suggestionAt(double start, double end) const
{
    for (size_t i = 0; i < m_suggestions.clips.size(); ++i) {
        const ClipSuggestions::Clip& clip = m_suggestions.clips[i];
        if (std::fabs(clip.start - start) < kSameEdge && std::fabs(clip.end - end) < kSameEdge)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void SuggestionChooser::followClip()
{
    const ClipModel& model = m_controller.clipModel();
    const int now = suggestionAt(ClipModel::toSeconds(model.startUs()), ClipModel::toSeconds(model.endUs()));
    if (now == m_chosen)
        return;
    // m_stepFrom is left alone: after suggestion 2 is adjusted its mark no longer stands out, yet
    // the next step forward goes to 3. Undoing the adjustment makes 2 the chosen one again.
    m_chosen = now;
    showMarks();
    describe();
}

void SuggestionChooser::setClip(double start, double end)
{
    // One undo step, to the microsecond the cut is made to.
    m_controller.clipModel().setClip(ClipModel::toMicroseconds(start), ClipModel::toMicroseconds(end),
                                     tr("Choose a suggestion"));
}

bool SuggestionChooser::takeClipToPlay()
{
    // The flag is cleared by each call, whatever the answer. If the clip was adjusted in between,
    // the request is used up, and undoing the adjustment later does not bring it back.
    return std::exchange(m_playChosen, false) && m_chosen != 0;
}
