/*
 * Runs other programs for the tests through QProcess with blocking waits, so no event loop is
 * needed. ChildProcess handles a long-lived program: Start() comes first, the other methods work
 * on the same QProcess, and the destructor ends it through Stop(). RunTool() uses a QProcess of
 * its own for a single command, and Describe() turns its result into text. Both ways install the
 * same hook in the child, which ties its life to the test binary's.
 */
#include "child_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDeadlineTimer>

namespace velmora::e2e {

namespace {

// A program asked to end gets this long before it is killed. The phone saves its store on
// SIGTERM, and the X server removes its lock file.
constexpr int kStopGraceMs = 3000;
constexpr int kKillWaitMs = 2000;
constexpr int kStartWaitMs = 5000;
// A pipe takes a line at once; this bounds only a reader that is stuck.
constexpr int kWriteWaitMs = 5000;

// Runs in the child between fork and exec: the child gets SIGTERM when the test binary dies,
// so nothing the test started outlives it.
void EndWithParent() {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal covers only a parent that dies after the call above. A parent id of 1 means
    // the test binary was already gone by then, so no signal would come.
    if (::getppid() == 1) {
        ::_exit(1);
    }
}

}  // namespace

bool ChildProcess::Start(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, const QString& stderrFile) {
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessEnvironment(environment);
    m_process.setStandardErrorFile(stderrFile);
    m_process.setChildProcessModifier(EndWithParent);
    m_process.start(m_keepInput ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    if (!m_process.waitForStarted(kStartWaitMs)) {
        m_error = QStringLiteral("%1 (%2) did not start: %3")
                      .arg(m_name, program, m_process.errorString());
        return false;
    }
    return true;
}

bool ChildProcess::Write(const QByteArray& bytes) {
    // write() only fills QProcess's buffer; the wait pushes it into the pipe. Without KeepInput()
    // before Start() the device is not open for writing and write() returns -1.
    if (m_process.write(bytes) != bytes.size() || !m_process.waitForBytesWritten(kWriteWaitMs)) {
        m_error = QStringLiteral("cannot write to %1: %2").arg(m_name, m_process.errorString());
        return false;
    }
    return true;
}

std::optional<QString> ChildProcess::ReadLine(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        // Tested after canReadLine(), so lines already buffered are still handed out once the
        // program has ended. A last piece without a line end is not.
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            return std::nullopt;
        }
        m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    return QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

bool ChildProcess::WaitForExit(int timeoutMs) {
    // waitForFinished() returns false for a process that has already ended, so that case is
    // answered here.
    if (m_process.state() == QProcess::NotRunning) {
        return true;
    }
    return m_process.waitForFinished(timeoutMs);
}

std::optional<int> ChildProcess::ExitCode() const {
    if (m_process.state() != QProcess::NotRunning ||
        m_process.exitStatus() != QProcess::NormalExit) {
        return std::nullopt;
    }
    return m_process.exitCode();
}

void ChildProcess::Stop() {
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.terminate();
    if (!m_process.waitForFinished(kStopGraceMs)) {
        m_process.kill();
        m_process.waitForFinished(kKillWaitMs);
    }
}

ToolResult RunTool(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment, int timeoutMs) {
    ToolResult result;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setChildProcessModifier(EndWithParent);
    process.start(program, arguments);
    if (!process.waitForStarted(kStartWaitMs)) {
        result.err = process.errorString();
        return result;
    }
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(kKillWaitMs);
    }
    // A killed or crashed command gets -1. One that ends normally just before kill() keeps its own
    // code, but finished stays false, so Ok() is still false.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err += QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

QString Describe(const QString& program, const QStringList& arguments, const ToolResult& result) {
    return QStringLiteral("`%1 %2` %3 (exit %4)\nstdout: %5\nstderr: %6")
        .arg(program, arguments.join(QLatin1Char(' ')),
             result.finished ? QStringLiteral("ended") : QStringLiteral("did not end in time"))
        .arg(result.exitCode)
        .arg(result.out.trimmed(), result.err.trimmed());
}

}  // namespace velmora::e2e
