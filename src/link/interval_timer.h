#pragma once

#include <QObject>

namespace velmora {

// The window's interval timer: fires Timer() once Interval milliseconds after it was
// enabled, and again every Interval while it stays enabled and Interval is not 0.
class IntervalTimer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // 0 stops the timer.
    virtual void Interval(int ms) = 0;
    virtual int Interval() const = 0;
    virtual void Enabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;

signals:
    void Timer();
};

}  // namespace velmora
