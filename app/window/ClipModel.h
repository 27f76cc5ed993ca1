#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>

class QUndoStack;

// The clip marked in the open file, in microseconds: every control that edits it (the slider, the time fields,
// the detail waveform, the keys, the snaps, a chosen suggestion) edits it here, and each of them follows it.
// Each edit is an undo step; the edits of one gesture (a drag from press to release and the snaps that follow
// it) merge into one. Whether Generate may be pressed is decided here alone. GUI thread only.
class ClipModel : public QObject
{
    Q_OBJECT
public:
    struct Clip {
        qint64 startUs = 0;
        qint64 endUs = 0;
        qint64 lengthUs() const { return endUs - startUs; }
        bool operator==(const Clip&) const = default;
    };
    enum class Edge { Start, End };
    // Names a gesture whose edits make one undo step; 0 is none.
    using Step = quint64;

    explicit ClipModel(QObject* parent = nullptr);
    ~ClipModel() override;

    static qint64 toMicroseconds(double seconds);
    static double toSeconds(qint64 us) { return static_cast<double>(us) / 1e6; }

    // A newly opened file: the clip is all of it, and nothing is left to undo or redo.
    void setFile(qint64 durationUs);
    bool hasFile() const { return m_durationUs > 0; }
    qint64 durationUs() const { return m_durationUs; }
    Clip clip() const { return m_clip; }
    qint64 startUs() const { return m_clip.startUs; }
    qint64 endUs() const { return m_clip.endUs; }
    qint64 lengthUs() const { return m_clip.lengthUs(); }
    qint64 edgeUs(Edge edge) const { return edge == Edge::Start ? m_clip.startUs : m_clip.endUs; }

    // The clip becomes start–end (kept within the file, the end not before the start) as one undo step of its
    // own, which the Edit menu calls `reason` ("Undo <reason>"). Nothing is recorded when nothing changes.
    void setClip(qint64 startUs, qint64 endUs, const QString& reason);
    // One edge moves, the other stays.
    void setEdge(Edge edge, qint64 us, const QString& reason);
    // A new gesture: its edits, by editEdge(), merge into one undo step.
    Step beginStep();
    // As setEdge(), merged with the step's earlier edits while they are the last thing done.
    void editEdge(Edge edge, qint64 us, const QString& reason, Step step);

    // Undo and redo, refused while a job holds the clip.
    bool canUndo() const;
    bool canRedo() const;
    QString undoText() const;
    QString redoText() const;
    void undo();
    void redo();
    QUndoStack& undoStack() const { return *m_undo; }

    // A time typed into an edge's field was refused and still stands there: Generate waits for it.
    void setTypedTimeRefused(Edge edge, bool refused);
    // From a press of Generate until its job ends the clip is the job's, and Generate is its Stop.
    void setJobRunning(bool running);
    bool isJobRunning() const { return m_jobRunning; }
    bool generateEnabled() const;
    // What Generate's tooltip says in the state it is in.
    QString generateToolTip() const;

    // For the undo commands only: the clip as a step leaves it or found it.
    void applyClip(const Clip& clip);

signals:
    // The clip changed, by an edit, an undo or a redo, or because a file was opened.
    void clipChanged(const ClipModel::Clip& before, const ClipModel::Clip& after);
    // Generate's state or tooltip changed.
    void generateStateChanged();
    // Undo or redo became possible or not, or their texts changed.
    void undoStateChanged();

private:
    Clip kept(qint64 startUs, qint64 endUs) const;
    void push(const Clip& after, const QString& reason, Step step);
    void announceGenerate(bool wasEnabled, const QString& wasTip);

    qint64 m_durationUs = 0;
    Clip m_clip;
    Step m_lastStep = 0;
    bool m_startRefused = false;
    bool m_endRefused = false;
    bool m_jobRunning = false;
    std::unique_ptr<QUndoStack> m_undo;
};
