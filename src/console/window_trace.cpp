#include "console/window_trace.h"

#include <csignal>

#include "console/signal_notifier.h"

namespace velmora {

WindowTrace::WindowTrace(SerialControl& com) : m_com(com), m_traced(com, m_trace) {}

WindowTrace::~WindowTrace() = default;

bool WindowTrace::Open(const QString& path, const QString& program) {
    if (path.isEmpty()) {
        return true;
    }
    if (!m_trace.Open(path, program)) {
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

SerialControl& WindowTrace::Control() {
    return m_trace.IsOpen() ? static_cast<SerialControl&>(m_traced) : m_com;
}

}  // namespace velmora
