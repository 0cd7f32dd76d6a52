#include "console/window_trace.h"

#include <csignal>

#include "console/exit_codes.h"
#include "console/file_checks.h"
#include "console/shell.h"
#include "console/signal_notifier.h"

namespace velmora {

WindowTrace::WindowTrace(SerialControl& com) : m_com(com), m_traced(com, m_trace) {}

WindowTrace::~WindowTrace() = default;

bool WindowTrace::Open(const QString& path, const QString& program, const QString& port) {
    if (path.isEmpty()) {
        return true;
    }
    m_error = OutputTargetProblem(QStringLiteral("--trace"), path, port);
    if (!m_error.isEmpty() || !m_trace.Open(path, program)) {
        return false;
    }
    m_signals = std::make_unique<SignalNotifier>();
    QObject::connect(m_signals.get(), &SignalNotifier::Interrupted, [this](int signalNumber) {
        m_trace.Note(QStringLiteral("signal %1: the program ends").arg(signalNumber));
        m_trace.Flush();
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
    });
    return true;
}

int WindowTrace::Finish(int exitCode) {
    if (m_trace.Finish()) {
        return exitCode;
    }
    Fail(m_trace.Error(), kExitCannotCreate);
    return exitCode == 0 ? kExitCannotCreate : exitCode;
}

SerialControl& WindowTrace::Control() {
    return m_trace.IsOpen() ? static_cast<SerialControl&>(m_traced) : m_com;
}

}  // namespace velmora
