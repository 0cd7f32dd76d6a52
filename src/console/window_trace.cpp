/*
 * Hands out the plain serial control or the recording one, depending on whether a trace is open.
 */
#include "console/window_trace.h"

namespace velmora {

// m_traced takes m_trace, so the header must keep declaring m_trace first.
WindowTrace::WindowTrace(SerialControl& com) : m_com(com), m_traced(com, m_trace) {}

WindowTrace::~WindowTrace() = default;

bool WindowTrace::Open(const QString& path, const QString& program) {
    if (path.isEmpty()) {
        return true;
    }
    return m_trace.Open(path, program);
}

void WindowTrace::NoteSignal(int signalNumber) {
    if (!m_trace.IsOpen()) {
        return;
    }
    m_trace.Note(QStringLiteral("signal %1: the window closes").arg(signalNumber));
    m_trace.Flush();
}

SerialControl& WindowTrace::Control() {
    // Chosen at each call: a reference fetched before Open() succeeds stays the untraced one.
    return m_trace.IsOpen() ? static_cast<SerialControl&>(m_traced) : m_com;
}

}  // namespace velmora
