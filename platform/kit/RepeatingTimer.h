#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// A repeating timer on the GUI thread. fire() runs the action at once, for tests.
class RepeatingTimer : public QObject
{
    Q_OBJECT
public:
    RepeatingTimer(double intervalSeconds, std::function<void()> action, QObject* parent = nullptr);

    double interval() const { return m_timer.interval() / 1000.0; }
    bool isActive() const { return m_timer.isActive(); }
    void fire();
    void invalidate() { m_timer.stop(); }

private:
    QTimer m_timer;
    std::function<void()> m_action;
};
