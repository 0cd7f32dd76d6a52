/*
 * Runs the virtual phone as a child process for a benchmark: Start launches it and takes the
 * device name from its first line of output, and Stop ends it. The destructor calls Stop too, so a
 * benchmark that returns early still ends its phone.
 */
#include "phone_process.h"

namespace velmora::bench {

namespace {

// The phone prints its device as soon as its pseudo-terminal is open; a phone that has
// not done so by then is not coming up.
constexpr int kStartTimeoutMs = 5000;
constexpr int kStopTimeoutMs = 5000;

}  // namespace

QStringList PacedOptions(const QString& tracePath, const QString& storePath) {
    return {QStringLiteral("--pace"),  QStringLiteral("--quiet"),
            QStringLiteral("--trace"), tracePath,
            QStringLiteral("--store"), storePath};
}

PhoneProcess::~PhoneProcess() {
    Stop();
}

bool PhoneProcess::Start(const QString& program, const QStringList& options, QString& error) {
    // Only stderr passes through to the benchmark's own; stdout stays piped, since the device name
    // is read from it.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, options);
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        error = QStringLiteral(
                    "cannot start the virtual phone %1: %2. Build it first "
                    "(target velmora-phone).")
                    .arg(program, m_process.errorString());
        return false;
    }
    // One wait may bring just part of the line, so it repeats until a newline is in; each wait
    // gets the full timeout anew.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(kStartTimeoutMs)) {
            error = QStringLiteral("the virtual phone %1 printed no device within %2 ms (%3)")
                        .arg(program)
                        .arg(kStartTimeoutMs)
                        .arg(m_process.errorString());
            return false;
        }
    }
    m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return !m_device.isEmpty();
}

// A second call returns at once, so an explicit Stop before the destructor is fine.
void PhoneProcess::Stop() {
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.terminate();
    if (!m_process.waitForFinished(kStopTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(kStopTimeoutMs);
    }
}

}  // namespace velmora::bench
