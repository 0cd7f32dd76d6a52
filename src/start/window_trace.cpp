/*
 * Chooses between the bare serial control and one that records to the trace. Control() decides
 * when it is called, so Open must come first: a reference taken earlier stays on the untraced
 * control.
 */
#include "start/window_trace.h"

#include "console/exit_codes.h"
#include "console/file_checks.h"
#include "start/shell.h"

namespace velmora {

WindowTrace::WindowTrace(SerialControl& com) : m_com(com), m_traced(com, m_trace) {}

WindowTrace::~WindowTrace() = default;

bool WindowTrace::Open(const QString& path, const QString& program, const QString& port) {
    if (path.isEmpty()) {
        return true;
    }
    m_error = OutputTargetProblem(QStringLiteral("--trace"), path, port);
    // When the target check fails, the trace is never opened and m_error holds the reason.
    return m_error.isEmpty() && m_trace.Open(path, program);
}

void WindowTrace::NoteSignal(int signalNumber) {
    if (!m_trace.IsOpen()) {
        return;
    }
    m_trace.Note(QStringLiteral("signal %1: the window closes").arg(signalNumber));
    m_trace.Flush();
}

int WindowTrace::Finish(int exitCode) {
    if (m_trace.Finish()) {
        return exitCode;
    }
    Fail(m_trace.Error(), kExitCannotCreate);
    // An earlier failure keeps its code: 0 becomes kExitCannotCreate, 1 stays 1.
    return exitCode == 0 ? kExitCannotCreate : exitCode;
}

SerialControl& WindowTrace::Control() {
    return m_trace.IsOpen() ? static_cast<SerialControl&>(m_traced) : m_com;
}

}  // namespace velmora
