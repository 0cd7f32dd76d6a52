#pragma once

#include "link/line_trace.h"
#include "link/traced_control.h"

namespace velmora {

// The window's --trace: the serial control for the window, which records the line when a
// trace file was given.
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

    // A signal came that ends the program: noted, and the trace written out at once, since
    // the end may not come.
    void NoteSignal(int signalNumber);

private:
    SerialControl& m_com;
    LineTrace m_trace;
    TracedControl m_traced;
};

}  // namespace velmora
