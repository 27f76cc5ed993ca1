/*
 * Connects the shared timeline group to the detail waveform, so that its parts read the view's
 * clip edges and playhead and changes go through the view's user edit methods. The class stays
 * local to this file, and other code obtains it through the factory function at the end.
 */
#include "ui/access/WaveformAccessible.h"

#include "ui/access/TimelineAccessible.h"
#include "ui/waveform/WaveformView.h"

#include <QCoreApplication>

namespace {

class WaveformAccessible : public TimelineAccessible
{
public:
    explicit WaveformAccessible(WaveformView* view) : TimelineAccessible(view), m_view(view) {}

    double partValue(int part) const override
    {
        if (part == StartPart)
            return m_view->clipStart();
        return part == EndPart ? m_view->clipEnd() : m_view->playhead();
    }

    // The playhead has its own call because it is picked, not dragged; both clip edges share one,
    // told apart by the Edge value.
    void setPartValueByUser(int part, double seconds) override
    {
        if (part == PlayheadPart)
            m_view->pickPlayheadByUser(seconds);
        else
            m_view->moveEdgeByUser(part == StartPart ? WaveformView::Edge::Start : WaveformView::Edge::End, seconds);
    }

    int partX(int part) const override { return static_cast<int>(m_view->xOf(partValue(part))); }
    double duration() const override { return m_view->duration(); }

protected:
    QString defaultName() const override { return QCoreApplication::translate("WaveformAccessible", "Clip detail"); }

private:
    // Qt's cache deletes the interface with its widget, so the view outlives it.
    WaveformView* m_view;
};

} // namespace

// Returns a new object on each call, and the caller takes it over.
QAccessibleInterface* newWaveformAccessible(WaveformView* view)
{
    return new WaveformAccessible(view);
}
