#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora::e2e {

// One program the test starts (the X server, the virtual phone, Velmora). The process is
// stopped when the object goes, whatever way the test ends, and it is told to end by the
// kernel should the test binary itself die (killed by ctest on a time-out, a crash).
class ChildProcess final {
public:
    explicit ChildProcess(QString name) : m_name(std::move(name)) {}
    ~ChildProcess() { Stop(); }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program with its standard error written to stderrFile. False, with the
    // reason in Error(), when it cannot be started.
    bool Start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment, const QString& stderrFile);

    // The program started next reads what Write() gives it on its standard input; otherwise
    // its input is closed.
    void KeepInput() { m_keepInput = true; }
    // False, with the reason in Error(), when the bytes cannot be written.
    bool Write(const QByteArray& bytes);

    // The next line the program writes on its standard output, without the line end; nothing
    // when none comes within timeoutMs or the program ends first.
    std::optional<QString> ReadLine(int timeoutMs);

    bool Running() const { return m_process.state() != QProcess::NotRunning; }

    // Waits up to timeoutMs for the program to end by itself. True when it has ended.
    bool WaitForExit(int timeoutMs);

    // How the program ended: its exit code when it exited normally, nothing after a crash or
    // a signal.
    std::optional<int> ExitCode() const;

    // Asks the program to end (SIGTERM), then kills it when it does not end in time.
    void Stop();

    qint64 Pid() const { return m_process.processId(); }
    QString Error() const { return m_error; }
    const QString& Name() const { return m_name; }

private:
    QString m_name;
    QString m_error;
    QProcess m_process;
    bool m_keepInput = false;
};

// The result of a short command run to its end.
struct ToolResult {
    bool finished = false;  // ended by itself within the time given
    int exitCode = -1;
    QString out;
    QString err;

    bool Ok() const { return finished && exitCode == 0; }
};

// Runs a short command (xdotool, the window helper) and waits up to timeoutMs for it.
ToolResult RunTool(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment, int timeoutMs);

// Renders a command and its result for a failure message.
QString Describe(const QString& program, const QStringList& arguments, const ToolResult& result);

}  // namespace velmora::e2e
