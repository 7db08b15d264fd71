/*
 * Wraps a QTimer so that the on/off state and the interval are stored separately; update() alone
 * decides from both whether the QTimer runs.
 */
#include "testsender/window_timer.h"

namespace veska {

WindowTimer::WindowTimer(int intervalMs, QObject *parent) : QObject(parent), interval_(intervalMs)
{
    connect(&timer_, &QTimer::timeout, this, &WindowTimer::timeout);
}

void WindowTimer::setEnabled(bool on)
{
    // Enabling a timer that is already on returns here, so its count is not restarted.
    if (on == enabled_)
        return;
    enabled_ = on;
    update();
}

void WindowTimer::setInterval(int ms)
{
    interval_ = ms;
    update();
}

void WindowTimer::update()
{
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

} // namespace veska
