/*
 * Keeps the marked clip in whole microseconds and changes it through undo commands. setClip(),
 * setEdge() and editEdge() bring the requested times into range and hand the result to push(),
 * which puts a ClipEdit on the undo stack; the stack runs its redo() at once, and that calls back
 * into applyClip(), where the clip is written and announced. setFile() bypasses this path and
 * empties the stack instead. Methods that can affect Generate read its state and tooltip before
 * changing anything and let announceGenerate() compare afterwards.
 */
#include "app/window/ClipModel.h"

#include <QCoreApplication>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

namespace {

// Commands of one gesture share this id; QUndoStack then offers each to the one before it.
constexpr int GestureCommandId = 1;

class ClipEdit : public QUndoCommand
{
public:
    ClipEdit(ClipModel& model, ClipModel::Clip before, ClipModel::Clip after, const QString& reason,
             ClipModel::Step step)
        : QUndoCommand(reason), m_model(model), m_before(before), m_after(after), m_step(step)
    {
    }

    // An id of -1 tells QUndoStack not to merge, so an edit with step 0 stays an undo step of its
    // own.
    int id() const override { return m_step == 0 ? -1 : GestureCommandId; }

    // Called on the older command with the one just pushed, whose redo() has already run. Only
    // m_after moves: an end dragged from 30 s to 25 s and then to 20 s keeps 30 s in m_before, so
    // one undo goes straight back to 30 s.
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* edit = static_cast<const ClipEdit*>(other);
        if (edit->m_step != m_step)
            return false;
        m_after = edit->m_after;
        // A gesture that ends where it began leaves nothing to undo.
        setObsolete(m_after == m_before);
        return true;
    }

    void redo() override { m_model.applyClip(m_after); }
    void undo() override { m_model.applyClip(m_before); }

private:
    ClipModel& m_model;
    ClipModel::Clip m_before;
    ClipModel::Clip m_after;
    ClipModel::Step m_step;
};

} // namespace

ClipModel::ClipModel(QObject* parent) : QObject(parent), m_undo(std::make_unique<QUndoStack>())
{
    connect(m_undo.get(), &QUndoStack::indexChanged, this, &ClipModel::undoStateChanged);
    connect(m_undo.get(), &QUndoStack::cleanChanged, this, &ClipModel::undoStateChanged);
}

ClipModel::~ClipModel()
{
    // The commands refer to the model: they go first, without telling anyone.
    m_undo->blockSignals(true);
    m_undo.reset();
}

qint64 ClipModel::toMicroseconds(double seconds)
{
    // llround() has no defined result for NaN or infinity.
    if (!std::isfinite(seconds))
        return 0;
    return std::llround(seconds * 1e6);
}

void ClipModel::setFile(qint64 durationUs)
{
    const bool wasEnabled = generateEnabled();
    const QString wasTip = generateToolTip();
    m_durationUs = std::max<qint64>(durationUs, 0);
    m_startRefused = false;
    m_endRefused = false;
    m_lastStep = 0;
    // The old commands hold clips of the previous file, which could lie beyond the new length.
    m_undo->clear();
    const Clip before = m_clip;
    m_clip = Clip{0, m_durationUs};
    emit clipChanged(before, m_clip);
    emit undoStateChanged();
    announceGenerate(wasEnabled, wasTip);
}

ClipModel::Clip ClipModel::kept(qint64 startUs, qint64 endUs) const
{
    // The start is limited first because it becomes the lower bound for the end: in a 10 s file,
    // 12 s to 5 s gives an empty clip at 10 s.
    const qint64 start = std::clamp<qint64>(startUs, 0, m_durationUs);
    return Clip{start, std::clamp<qint64>(endUs, start, m_durationUs)};
}

void ClipModel::setClip(qint64 startUs, qint64 endUs, const QString& reason)
{
    push(kept(startUs, endUs), reason, 0);
}

void ClipModel::setEdge(Edge edge, qint64 us, const QString& reason)
{
    editEdge(edge, us, reason, 0);
}

ClipModel::Step ClipModel::beginStep()
{
    return ++m_lastStep;
}

// With a clip of 5 s to 8 s, a start asked for at 9 s gives 8 s to 8 s; kept() alone would carry
// the end along to 9 s.
void ClipModel::editEdge(Edge edge, qint64 us, const QString& reason, Step step)
{
    // An edge stays on its side of the other.
    const Clip after = edge == Edge::Start ? kept(std::min(us, m_clip.endUs), m_clip.endUs)
                                           : kept(m_clip.startUs, std::max(us, m_clip.startUs));
    push(after, reason, step);
}

void ClipModel::push(const Clip& after, const QString& reason, Step step)
{
    if (!hasFile() || m_jobRunning || after == m_clip)
        return;
    // The stack owns the command, and the clip has already changed when this returns.
    m_undo->push(new ClipEdit(*this, m_clip, after, reason, step));
}

void ClipModel::applyClip(const Clip& clip)
{
    const bool wasEnabled = generateEnabled();
    const QString wasTip = generateToolTip();
    const Clip before = m_clip;
    m_clip = clip;
    if (before != m_clip)
        emit clipChanged(before, m_clip);
    announceGenerate(wasEnabled, wasTip);
}

bool ClipModel::canUndo() const
{
    return !m_jobRunning && m_undo->canUndo();
}

bool ClipModel::canRedo() const
{
    return !m_jobRunning && m_undo->canRedo();
}

QString ClipModel::undoText() const
{
    return m_undo->undoText();
}

QString ClipModel::redoText() const
{
    return m_undo->redoText();
}

void ClipModel::undo()
{
    if (canUndo())
        m_undo->undo();
}

void ClipModel::redo()
{
    if (canRedo())
        m_undo->redo();
}

void ClipModel::setTypedTimeRefused(Edge edge, bool refused)
{
    const bool wasEnabled = generateEnabled();
    const QString wasTip = generateToolTip();
    (edge == Edge::Start ? m_startRefused : m_endRefused) = refused;
    announceGenerate(wasEnabled, wasTip);
}

void ClipModel::setJobRunning(bool running)
{
    const bool wasEnabled = generateEnabled();
    const QString wasTip = generateToolTip();
    m_jobRunning = running;
    announceGenerate(wasEnabled, wasTip);
    // canUndo() and canRedo() depend on the job flag, so they can flip while the stack itself
    // emits nothing.
    emit undoStateChanged();
}

bool ClipModel::generateEnabled() const
{
    if (m_jobRunning)
        return true;
    return hasFile() && lengthUs() > 0 && !m_startRefused && !m_endRefused;
}

QString ClipModel::generateToolTip() const
{
    if (m_jobRunning || !hasFile())
        return tr("Make the ringtone, or stop making it");
    if (m_startRefused || m_endRefused)
        return tr("Can't make a ringtone: correct the time marked in red, or press Escape in it");
    if (lengthUs() <= 0)
        return tr("Can't make a ringtone: the clip's end must be after its start");
    return tr("Make the ringtone, or stop making it");
}

void ClipModel::announceGenerate(bool wasEnabled, const QString& wasTip)
{
    // The tooltip is compared too, since Generate can stay disabled while the reason changes, say
    // from a refused time to an empty clip.
    if (wasEnabled != generateEnabled() || wasTip != generateToolTip())
        emit generateStateChanged();
}
