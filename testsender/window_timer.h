#pragma once

#include <QObject>
#include <QTimer>

namespace veska {

// A window timer that is switched on and has an interval of its own: while
// on with an interval of 0 or less it counts as running but never ticks.
// Setting the interval while on starts the count again.
class WindowTimer : public QObject
{
    Q_OBJECT
public:
    explicit WindowTimer(int intervalMs, QObject *parent = nullptr);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    int interval() const { return interval_; }
    void setInterval(int ms);
    // Whether ticks actually come.
    bool isTicking() const { return timer_.isActive(); }

signals:
    void timeout();

private:
    void update();

    QTimer timer_;
    bool enabled_ = false;
    int interval_;
};

} // namespace veska
