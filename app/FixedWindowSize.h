#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Keeps a window at the one size its skin is drawn for: minimum and maximum size hints equal, no maximise
// button, and a maximise or full screen that a window manager forces anyway is undone. GUI thread only.
class FixedWindowSize : public QObject
{
    Q_OBJECT
public:
    // Owned by `window`.
    FixedWindowSize(QWidget* window, QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};
