/*
 * Runs the action on every timeout, from construction until invalidate().
 */
#include "platform/kit/RepeatingTimer.h"

#include <cmath>

RepeatingTimer::RepeatingTimer(double intervalSeconds, std::function<void()> action, QObject* parent)
    : QObject(parent), m_action(std::move(action))
{
    // An interval of 0.25 becomes 250 ms; lround() rounds to the nearest millisecond.
    m_timer.setInterval(static_cast<int>(std::lround(intervalSeconds * 1000.0)));
    connect(&m_timer, &QTimer::timeout, this, &RepeatingTimer::fire);
    m_timer.start();
}

void RepeatingTimer::fire()
{
    if (m_action)
        m_action();
}
