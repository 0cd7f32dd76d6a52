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
    // file cannot be written, or is a device, a FIFO or the port given with --port.
    bool Open(const QString& path, const QString& program, const QString& port);
    QString Error() const { return m_error.isEmpty() ? m_trace.Error() : m_error; }

    // The window has closed with exitCode: the trace is written out and synced. A trace that
    // could not be written whole is told on stderr, and a window that ended well then ends
    // with 73. The code to exit with.
    int Finish(int exitCode);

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
    QString m_error;
};

}  // namespace velmora
