#pragma once

#include <memory>

#include "link/line_trace.h"
#include "link/traced_control.h"

namespace velmora {

class SignalNotifier;

// The window's --trace: the serial control for the window, which records the line when a
// trace file was given. A SIGINT or SIGTERM writes the trace out, then ends the program as
// the signal always has.
class WindowTrace {
public:
    explicit WindowTrace(SerialControl& com);
    ~WindowTrace();

    // Starts the trace in FILE; an empty path traces nothing. False with Error() when the
    // file cannot be written.
    bool Open(const QString& path, const QString& program);
    QString Error() const { return m_trace.Error(); }

    SerialControl& Control();

    // Records the waits and judgements of link too.
    void Follow(Link& link) { FollowWaits(m_trace, link); }

private:
    SerialControl& m_com;
    LineTrace m_trace;
    TracedControl m_traced;
    std::unique_ptr<SignalNotifier> m_signals;
};

}  // namespace velmora
