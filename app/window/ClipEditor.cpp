/*
 * Keeps the clip's edges, the time fields, the timeline and the readouts in step for the loaded
 * file. The edges live in the controller's ClipModel; typing, keys and the trim to the phone's
 * limit change them there, and its clipChanged signal comes back here to clear stale hints. Most
 * paths end in refresh(), which works the labels out anew from the current state. jobStarted() and
 * jobEnded() set and clear m_busy, which keeps editing locked in between. fileLoaded() sets the
 * duration that typed times are checked against, so it has to run for each new file.
 */
#include "app/window/ClipEditor.h"

#include "app/window/ClipModel.h"
#include "app/window/ClipWaveform.h"
#include "app/window/ImageButton.h"
#include "app/window/MainWindowController.h"
#include "app/window/PreviewSession.h"
#include "app/window/SuggestionChooser.h"
#include "app/window/WaveformLoader.h"
#include "platform/kit/ClockTime.h"
#include "platform/kit/Panels.h"
#include "ringtones/ToneKind.h"
#include "ui/slider/EditClipSlider.h"
#include "ui/timefield/TimeTextField.h"
#include "ui/timefield/XLTimeFormatter.h"
#include "ui/waveform/WaveformPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {

const char* const NormalStyle = "color: #c9d1e0;";
const char* const WarningStyle = "color: #ff7a45; font-weight: bold;";
const char* const HintStyle = "color: #ffb347; font-size: 10px;";
// In seconds. The first entry is what a new combo box selects, so fades start as "Off".
constexpr double FadeChoices[] = {0.0, 0.5, 1.0, 2.0, 3.0, 5.0};

QLabel* readout(QWidget* view, Qt::Alignment alignment, const char* style)
{
    auto* label = new QLabel(view);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setStyleSheet(style);
    return label;
}

// The seconds are stored as item data beside the translated label, so effects() can read the
// number back in any language.
QComboBox* fadeBox(QWidget* view, const QString& tip)
{
    auto* box = new QComboBox(view);
    box->setToolTip(tip);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setStyleSheet("font-size: 11px;");
    for (const double seconds : FadeChoices)
        box->addItem(seconds > 0.0 ? ClipEditor::tr("%1 s").arg(seconds) : ClipEditor::tr("Off"), seconds);
    return box;
}

} // namespace

// The order matters: the readouts and options are built before the helpers that receive *this, and
// before observe(), which dereferences the two hint labels.
ClipEditor::ClipEditor(MainWindowController& controller, QWidget* view, std::vector<QWidget*> lockedDuringJob)
    : QObject(nullptr), m_controller(controller), m_locked(std::move(lockedDuringJob)),
      m_waveform(new WaveformLoader(this)), m_waveformPanel(new WaveformPanel(view))
{
    buildReadouts(view);
    buildOptions(view);
    m_clipWaveform = std::make_unique<ClipWaveform>(controller, *this, *m_waveformPanel);
    // Comes after m_clipWaveform, whose analysis it is given.
    m_suggestions = std::make_unique<SuggestionChooser>(controller, *this, m_clipWaveform->analysis(),
                                                        m_waveformPanel->view(), view);
    observe();
    // Typing a path is the only use of the folder field: it never takes the focus by itself.
    m_controller.outPutPathTextField().setFocusPolicy(Qt::ClickFocus);
    // Installed on the application, the filter sees the events of all its widgets, other windows
    // included; eventFilter() narrows them down.
    qApp->installEventFilter(this);
}

ClipEditor::~ClipEditor() = default;

QString ClipEditor::clockText(double seconds, bool milliseconds)
{
    const int places = milliseconds ? 3 : 1;
    const qint64 scale = milliseconds ? 1000 : 10;
    const auto parts = static_cast<qint64>(std::llround(std::max(seconds, 0.0) * static_cast<double>(scale)));
    const qint64 wholeSeconds = parts / scale;
    const qint64 hours = wholeSeconds / 3600;
    const qint64 minutes = (wholeSeconds % 3600) / 60;
    // The * takes its width from places, so the fraction keeps its leading zeros: 5 ms is written
    // as "005".
    const QString rest = QString::asprintf("%02lld.%0*lld", static_cast<long long>(wholeSeconds % 60), places,
                                           static_cast<long long>(parts % scale));
    if (hours > 0)
        return QString::asprintf("%lld:%02lld:", static_cast<long long>(hours), static_cast<long long>(minutes)) + rest;
    return QString::asprintf("%lld:", static_cast<long long>(minutes)) + rest;
}

void ClipEditor::buildReadouts(QWidget* view)
{
    m_playhead = readout(view, Qt::AlignRight, NormalStyle);
    m_fileLength = readout(view, Qt::AlignRight, NormalStyle);
    m_clipLength = readout(view, Qt::AlignCenter, NormalStyle);
    m_startHint = readout(view, Qt::AlignLeft, HintStyle);
    m_endHint = readout(view, Qt::AlignLeft, HintStyle);
    // Room for the longest readings, so the row doesn't shift as they change.
    m_playhead->setMinimumWidth(m_playhead->fontMetrics().horizontalAdvance(QString::fromUtf8("\u25B6 00:00:00.0")));
    m_fileLength->setMinimumWidth(m_fileLength->fontMetrics().horizontalAdvance(tr("File %1").arg("00:00:00.0")));
    m_clipLength->setMinimumWidth(m_clipLength->fontMetrics().horizontalAdvance("00:00:00.0") + 8);
    m_playhead->setToolTip(tr("Where the preview is"));
    m_fileLength->setToolTip(tr("The length of the file"));
    m_clipLength->setToolTip(tr("The length of the clip"));
}

void ClipEditor::buildOptions(QWidget* view)
{
    m_fadeIn = fadeBox(view, tr("Fade the ringtone in over its first seconds"));
    m_fadeOut = fadeBox(view, tr("Fade the ringtone out over its last seconds"));
    m_loudness = new QCheckBox(tr("Even out loudness"), view);
    m_loudness->setFocusPolicy(Qt::ClickFocus);
    m_loudness->setToolTip(tr("Bring the ringtone to a standard loudness (EBU R128, -16 LUFS, peaks under -1 dBTP)"));
}

void ClipEditor::observe()
{
    EditClipSlider* slider = &m_controller.slider();
    // A press on a handle picks it for the arrow keys, even when it moves nothing.
    connect(slider, &Slider::selectionRangeStartPositionChanged, this, [this] {
        m_lastHandle = Handle::Start;
        refresh();
    });
    connect(slider, &Slider::selectionRangeEndPositionChanged, this, [this] {
        m_lastHandle = Handle::End;
        refresh();
    });
    connect(slider, &Slider::cursorCurrentPositionChanged, this, &ClipEditor::refresh);
    // A click on the timeline puts the playhead there, for Play to start from; a drag then carries it on.
    connect(slider, &Slider::cursorPressed, this, [this, slider](float seconds) {
        // Presses that start some other drag leave the playhead where it is.
        if (slider->dragAction() == DragActionCursor)
            movePlayhead(seconds);
    });
    // Scrubbing: every step asks for its position; the player keeps only the latest one asked.
    connect(slider, &Slider::cursorDragged, this, [this] { m_controller.seekPlayMusic(nullptr); });
    connect(&m_controller.clipModel(), &ClipModel::clipChanged, this, &ClipEditor::clipChanged);
    connect(m_waveform, &WaveformLoader::peaksArrived, this,
            [this](int first, const std::vector<float>& lows, const std::vector<float>& highs) {
                // Peaks arrive in pieces, each with the index it begins at, and are merged into
                // the waveform that fileLoaded() gave the slider.
                m_controller.slider().mergeWaveform(first, lows, highs);
            });
    // Wires one time field to its hint and edge. The connections outlive this local lambda, which
    // works because hint refers to the label itself and not to a local variable.
    const auto watch = [this](TimeTextField& field, QLabel& hint, Handle handle) {
        connect(&field, &TimeTextField::editAccepted, this, &ClipEditor::refresh);
        connect(&field, &TimeTextField::editRefused, this, [this, &hint] { showRefusal(hint); });
        connect(&field, &TimeTextField::editCancelled, this, [this, &hint, handle] {
            hint.clear();
            // Cancelling takes back the refusal that commitTypedTime() may have recorded in the
            // model for this edge.
            m_controller.clipModel().setTypedTimeRefused(edgeOf(handle), false);
            refresh();
        });
        connect(&field, &TimeTextField::controlTextDidEndEditing, this, [this, handle] {
            m_lastHandle = handle;
            refresh();
        });
    };
    watch(m_controller.startTimeTextField(), *m_startHint, Handle::Start);
    watch(m_controller.endTimeTextField(), *m_endHint, Handle::End);
    // These two boxes decide whether a length limit applies and which one, so the length's warning
    // has to be worked out again.
    connect(&m_controller.clickBox(), &QCheckBox::toggled, this, &ClipEditor::refresh);
    connect(&m_controller.alertToneBox(), &QCheckBox::toggled, this, &ClipEditor::refresh);
    connect(&m_controller.preview(), &PreviewSession::ended, this, &ClipEditor::refresh);
}

ClipModel::Edge ClipEditor::edgeOf(Handle handle)
{
    return handle == Handle::Start ? ClipModel::Edge::Start : ClipModel::Edge::End;
}

void ClipEditor::clipChanged(const ClipModel::Clip& before, const ClipModel::Clip& after)
{
    // A changed edge is shown in its field again: a reason given for what was typed there no longer stands.
    if (before.startUs != after.startUs)
        m_startHint->clear();
    if (before.endUs != after.endUs)
        m_endHint->clear();
    // Picks the handle that the arrow keys move next. When one edit changes both edges the end is
    // picked; when neither changed the choice stays.
    if (before.startUs != after.startUs && before.endUs == after.endUs)
        m_lastHandle = Handle::Start;
    else if (before.endUs != after.endUs)
        m_lastHandle = Handle::End;
    refresh();
}

void ClipEditor::showRefusal(QLabel& hint)
{
    hint.setText(tr("Type a time such as 1:05.250"));
}

// An empty result means the time is accepted. The checks go from unreadable to past the file's end
// to the wrong side of the other edge, and the first that fails gives the reason. Equal edges are
// refused, so typing can't make a clip of zero length.
QString ClipEditor::refusalFor(Handle handle, std::optional<double> seconds) const
{
    if (!seconds)
        return tr("Type a time such as 1:05.250");
    // Within half a millisecond of the end is the end: the field shows milliseconds.
    const double duration = m_duration;
    if (*seconds > duration + 0.0005)
        return tr("Past the file's end (%1)").arg(clockText(duration, true));
    // Compared with the edge in the model, not with what may stand in the other field.
    if (handle == Handle::Start && *seconds >= markedEnd())
        return tr("Not before the end (%1)").arg(clockText(markedEnd(), true));
    if (handle == Handle::End && *seconds <= markedStart())
        return tr("Not after the start (%1)").arg(clockText(markedStart(), true));
    return {};
}

// Takes over the text of a time field. A refused time leaves the edge alone and is recorded in
// three places: the field, which editedSeconds() asks, the hint beside it, and the model.
void ClipEditor::commitTypedTime(TimeTextField& field)
{
    const Handle handle = &field == &m_controller.startTimeTextField() ? Handle::Start : Handle::End;
    QLabel& hint = handle == Handle::Start ? *m_startHint : *m_endHint;
    const std::optional<double> seconds = ClockTime::parse(field.text());
    const QString refusal = refusalFor(handle, seconds);
    field.setRefusal(refusal);
    hint.setText(refusal);
    m_controller.clipModel().setTypedTimeRefused(edgeOf(handle), !refusal.isEmpty());
    if (refusal.isEmpty()) {
        // Brings back a time that passed within the tolerance: in a file of 180 s, 180.0004 is
        // accepted and becomes 180. The optional holds a value here, because an unreadable time
        // has been refused above.
        moveHandle(handle, std::min(*seconds, m_duration));
        // What was typed is shown in the fields' own form, even when it was the edge's time already.
        m_controller.showEdge(edgeOf(handle));
    }
    refresh();
}

ClipEffects ClipEditor::effects() const
{
    ClipEffects effects;
    effects.fadeInSeconds = m_fadeIn->currentData().toDouble();
    effects.fadeOutSeconds = m_fadeOut->currentData().toDouble();
    effects.evenLoudness = m_loudness->isChecked();
    return effects;
}

// Built for the length of the marked clip; a time still being typed doesn't count.
QString ClipEditor::filterChain() const
{
    return effects().filterChain(markedEnd() - markedStart());
}

// The model keeps whole microseconds; seconds are derived from them on each call, so no second
// copy can drift.
double ClipEditor::markedStart() const
{
    return ClipModel::toSeconds(m_controller.clipModel().startUs());
}

double ClipEditor::markedEnd() const
{
    return ClipModel::toSeconds(m_controller.clipModel().endUs());
}

// Gives the time being typed while the field has the focus, and the fallback for text that can't
// be parsed. With the end marked at 40 s and "0:10" being typed as the start, refresh() shows a
// length of 30 s before anything is committed.
double ClipEditor::editedSeconds(const TimeTextField& field, double fallback) const
{
    // A refused time changed nothing: the clip is still the marked one.
    if (!field.hasFocus() || !field.refusal().isEmpty())
        return fallback;
    return ClockTime::parse(field.text()).value_or(fallback);
}

// A box that is checked but disabled doesn't count: the clip is then measured as a ringtone.
bool ClipEditor::asAlertTone() const
{
    return m_controller.alertToneBox().isEnabled() && m_controller.alertToneBox().isChecked();
}

// The texts in refresh() and mayGenerate() spell out 30 and 40 seconds, so they have to agree with
// longestPlayedSeconds().
double ClipEditor::phoneLimitSeconds() const
{
    return longestPlayedSeconds(asAlertTone() ? ToneKind::AlertTone : ToneKind::Ringtone);
}

// The limit matters just while clickBox is checked, and a clip of exactly the limit passes.
bool ClipEditor::overPhoneLimit(double length) const
{
    return m_controller.clickBox().isChecked() && length > phoneLimitSeconds();
}

// Resets what belonged to the previous file before the new one is read. The duration comes first,
// since refusalFor() and commitTypedTime() depend on it.
void ClipEditor::fileLoaded(const QString& path, double seconds)
{
    m_duration = seconds;
    m_fileLength->setText(tr("File %1").arg(clockText(seconds)));
    m_startHint->clear();
    m_endHint->clear();
    EditClipSlider& slider = m_controller.slider();
    // At least one column, even for a slider that has hardly any width yet. The waveform and the
    // loader get the same number, so the pieces that arrive later fit.
    const int columns = std::max(slider.width() - 8, 1);
    slider.setWaveform(WaveformPeaks(columns));
    m_waveform->load(path, columns);
    // Before the analysis starts: a file it can't open says so at once.
    m_suggestions->fileLoaded();
    m_clipWaveform->fileLoaded(path, seconds);
    refresh();
}

void ClipEditor::refresh()
{
    // A phone coming or going re-enables the window's controls; a running job keeps its own locked.
    for (QWidget* control : m_busy ? m_locked : std::vector<QWidget*>{})
        control->setEnabled(false);
    // Comes after the locking above, so controls are locked during a job even with no file loaded.
    if (m_controller.musicfile() == nullptr)
        return;
    emit refreshed();
    const EditClipSlider& slider = m_controller.slider();
    // isPlaying() stays true during a pause, so a paused preview still shows its position.
    const bool playing = m_controller.preview().isPlaying();
    m_playhead->setText(playing ? QString::fromUtf8("\u25B6 ") + clockText(slider.currentPosition()) : QString());
    const double start = editedSeconds(m_controller.startTimeTextField(), markedStart());
    const double end = editedSeconds(m_controller.endTimeTextField(), markedEnd());
    // The length follows what is being typed; whether Generate may be pressed is the clip's own to say.
    const double length = end - start;
    // Written as a negation so that zero, a negative length and a NaN all count as no clip. Such
    // lengths can occur while a time is being typed, before commitTypedTime() checks it.
    if (!(length > 0.0)) {
        m_clipLength->setText(tr("No clip"));
        m_clipLength->setStyleSheet(WarningStyle);
        m_clipLength->setToolTip(tr("The clip's end must be after its start"));
        return;
    }
    const bool tooLong = overPhoneLimit(length);
    m_clipLength->setText(clockText(length));
    m_clipLength->setStyleSheet(tooLong ? WarningStyle : NormalStyle);
    const QString longer = asAlertTone() ? tr("Longer than the 30 seconds an iPhone plays as an alert tone")
                                         : tr("Longer than the 40 seconds an iPhone plays as a ringtone");
    m_clipLength->setToolTip(tooLong ? longer : tr("The length of the clip"));
}

// Filters out repeated presses. A press turned down doesn't restart the timer, so the wait is
// counted from the last accepted one and rapid clicking can't extend it.
bool ClipEditor::acceptPress()
{
    if (m_lastPress.isValid() && m_lastPress.elapsed() < RepeatPressMs)
        return false;
    m_lastPress.start();
    return true;
}

// The last check before a conversion: true lets it go ahead. It measures the marked clip, not the
// text in the fields, and may shorten the clip itself when the user asks for that.
bool ClipEditor::mayGenerate()
{
    const double length = markedEnd() - markedStart();
    if (!m_controller.clipModel().generateEnabled()) {
        refresh();
        return false;
    }
    if (!overPhoneLimit(length))
        return true;
    const bool alertTone = asAlertTone();
    // Returns the index of the button: 0 trims, 1 goes on with the clip as it is. Any other answer
    // stops the conversion.
    const int choice = Panels::handler().runChoice(
        tr("This clip is %1 long.").arg(clockText(length)),
        alertTone ? tr("An iPhone plays alert tones of up to 30 seconds and ignores longer ones.")
                  : tr("An iPhone plays ringtones of up to 40 seconds and ignores longer ones."),
        {alertTone ? tr("Trim to 30 s") : tr("Trim to 40 s"), tr("Make it anyway"), tr("Cancel")});
    if (choice == 0) {
        const ClipModel& clip = m_controller.clipModel();
        // The start stays and the end moves in: an alert tone that starts at 12 s gets its end at
        // 42 s. This goes through the model with a reason, as other edits do.
        m_controller.clipModel().setEdge(ClipModel::Edge::End,
                                         clip.startUs() + ClipModel::toMicroseconds(phoneLimitSeconds()),
                                         alertTone ? tr("Trim to 30 s") : tr("Trim to 40 s"));
    }
    return choice == 0 || choice == 1;
}

void ClipEditor::jobStarted()
{
    // Set before the controls are locked, so a refresh() during the job locks them again.
    m_busy = true;
    m_controller.clipModel().setJobRunning(true);
    for (QWidget* control : m_locked)
        control->setEnabled(false);
}

void ClipEditor::jobEnded(bool stopped)
{
    // Cleared before the refresh() below, which would otherwise lock the controls again.
    m_busy = false;
    m_controller.clipModel().setJobRunning(false);
    // After a job that ran to its end the next press counts at once. After a stopped one the timer
    // runs on, so a press too close to the last accepted one is still turned down.
    if (!stopped)
        m_lastPress.invalidate();
    const bool hasFile = m_controller.musicfile() != nullptr;
    // With no file loaded the controls stay disabled after the job.
    for (QWidget* control : m_locked)
        control->setEnabled(hasFile);
    refresh();
}

// Step 0 makes the move an edit of its own; any other value, from beginStep(), ties it to further
// changes that are undone together with it.
void ClipEditor::moveHandle(Handle handle, double seconds, ClipModel::Step step)
{
    ClipModel& clip = m_controller.clipModel();
    const QString reason = handle == Handle::Start ? tr("Move the start") : tr("Move the end");
    const qint64 us = ClipModel::toMicroseconds(seconds);
    if (step == 0)
        clip.setEdge(edgeOf(handle), us, reason);
    else
        clip.editEdge(edgeOf(handle), us, reason, step);
    m_lastHandle = handle;
    refresh();
}

// As a drag's end does, an edge set at the playhead snaps as the waveform's options say, in the same undo step;
// a preview playing meanwhile plays on.
void ClipEditor::setEdgeAtPlayhead(Handle handle, double playhead)
{
    if (m_controller.preview().isPlaying())
        m_controller.playOnPastClip();
    // Opened before the move, so that the move and the snapping after it share one step.
    const ClipModel::Step step = m_controller.clipModel().beginStep();
    moveHandle(handle, playhead, step);
    m_clipWaveform->edgeSet(handle == Handle::Start ? ClipWaveform::Edge::Start : ClipWaveform::Edge::End, false, step);
}

// Moves the handle used last: with the start at 12.0, Shift+Left gives 11.9. The playhead is then
// set from the model's edge rather than from the sum, so it follows whatever the model accepted.
void ClipEditor::nudgeHandle(double seconds)
{
    const double from = m_lastHandle == Handle::Start ? markedStart() : markedEnd();
    moveHandle(m_lastHandle, from + seconds);
    // Not playing, the playhead goes to the nudged edge, so Play starts where it now is.
    if (!m_controller.preview().isPlaying() || m_controller.preview().isPaused())
        movePlayhead(m_lastHandle == Handle::Start ? markedStart() : markedEnd());
}

void ClipEditor::movePlayhead(double seconds)
{
    // The slider is moved before the seek, because the seek is passed no position.
    m_controller.slider().setCurrentPosition(static_cast<float>(seconds));
    m_controller.seekPlayMusic(nullptr);
}

// Playing, it pauses; paused, it resumes; idle, it plays from the playhead.
void ClipEditor::togglePlayback()
{
    // Right after a suggestion was chosen, Space plays it.
    const bool playing = m_controller.preview().isPlaying() && !m_controller.preview().isPaused();
    // While a preview is sounding the suggestion isn't asked for, so it stays available. The next
    // branch serves both pausing and resuming, as isPlaying() is true in either state.
    if (!playing && m_suggestions->takeClipToPlay())
        m_controller.seekMusic(nullptr);
    else if (m_controller.preview().isPlaying())
        m_controller.stopMusic(nullptr);
    else
        m_controller.playMusic(nullptr);
}

// A disabled or read-only line edit takes no text, so the letter keys still work as shortcuts
// there. No focus at all gives false too.
bool ClipEditor::typingInto(const QWidget* focus) const
{
    const auto* field = qobject_cast<const QLineEdit*>(focus);
    return field != nullptr && field->isEnabled() && !field->isReadOnly();
}

bool ClipEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The time fields show the clip's edges: Ctrl+Z there undoes the clip's edit rather than the text's, so
    // the field lets the window's shortcut have it.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        const bool timeField =
            watched == &m_controller.startTimeTextField() || watched == &m_controller.endTimeTextField();
        return timeField && (key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo));
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // The application's filter also sees the key on its way to the native window object, which is
    // no widget; the cast gives null for it and the key is passed on.
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* window = &m_controller.window();
    if (widget == nullptr || widget->window() != window)
        return false;
    // Each key once: where the window delivers it, the focused control or, without one, the window itself.
    const QWidget* focus = window->focusWidget();
    // A key that nobody accepts climbs from the focused control to its parents and passes the
    // filter at each stop. Without this test one press of Left could move the edge several times.
    if (widget != focus && !(focus == nullptr && widget == window))
        return false;
    return handleKey(*static_cast<QKeyEvent*>(event));
}

// True means the key is used up and the focused control doesn't get it. Ctrl+Enter and Escape are
// tested before typingInto(), so they work inside a text field too; the keys after that test are
// left to the field as text or cursor movement.
bool ClipEditor::handleKey(QKeyEvent& event)
{
    if (m_controller.musicfile() == nullptr)
        return false;
    const int key = event.key();
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    if (control && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // A time still being typed counts: its field ends editing as the focus leaves it.
        if (QWidget* focus = m_controller.window().focusWidget())
            focus->clearFocus();
        // Has to follow clearFocus(), or the conversion would start from the edge as it was before
        // the typed time.
        m_controller.Rip(nullptr);
        return true;
    }
    if (key == Qt::Key_Escape) {
        // With nothing playing, Escape is left to the focused control.
        if (!m_controller.preview().isPlaying())
            return false;
        m_controller.preview().stop();
        return true;
    }
    if (control || typingInto(m_controller.window().focusWidget()))
        return false;
    const double step = event.modifiers().testFlag(Qt::ShiftModifier) ? 0.1 : 1.0;
    const double playhead = m_controller.slider().currentPosition();
    // During a job the editing keys are still swallowed but change nothing; playback and moving
    // the playhead go on working.
    const bool editable = !m_busy;
    switch (key) {
    case Qt::Key_Space:
        togglePlayback();
        return true;
    case Qt::Key_I:
        if (editable)
            setEdgeAtPlayhead(Handle::Start, playhead);
        return true;
    case Qt::Key_O:
        if (editable)
            setEdgeAtPlayhead(Handle::End, playhead);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (editable)
            nudgeHandle(key == Qt::Key_Left ? -step : step);
        return true;
    }
    case Qt::Key_N:
        // N goes one suggestion forward, Shift+N one back.
        if (editable)
            m_suggestions->step(event.modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1);
        return true;
    case Qt::Key_Home:
        movePlayhead(markedStart());
        return true;
    case Qt::Key_End:
        movePlayhead(markedEnd());
        return true;
    default:
        return false;
    }
}
