#pragma once

#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "child_process.h"
#include "phone_store.h"
#include "support/phone_trace.h"
#include "under_wine.h"

namespace velmora::cli {

// The folder that holds the program and the virtual phone.
QString BinDir();

// The block the phone of the command tests starts with: 45 bytes, contrast first, then 81
// to AC, which no block the program writes in these tests holds.
QByteArray StoredDataWithContrast(int contrast);

// The block that holds the contrast, and the contrast the command tests' phone starts with.
constexpr int kContrastBlock = 5007;
constexpr int kStoredContrast = 17;
// The phone's first block with that contrast.
inline QByteArray StoredData() {
    return StoredDataWithContrast(kStoredContrast);
}

// Handles events until done() holds, looking again each time one of the signals given with
// On() fires; false when the deadline passes first. Nothing is looked at in between, so the
// test sleeps while the processes it watches work.
class EventWait {
public:
    explicit EventWait(std::function<bool()> done) : m_done(std::move(done)) {}

    template <typename Sender, typename Signal>
    EventWait& On(const Sender* sender, Signal signal) {
        QObject::connect(sender, signal, &m_loop, [this] { Check(); });
        return *this;
    }

    bool Run(int deadlineMs);

private:
    void Check();

    std::function<bool()> m_done;
    QEventLoop m_loop;
};

// The virtual phone as a child process on its pseudo-terminal, with its trace and its store
// in a folder of the test.
class Phone {
public:
    explicit Phone(const QString& folder);

    // Starts the phone with these options (besides its trace, store and --quiet) and reads
    // the device it prints. False with the reason in Error().
    bool Start(const QStringList& options);
    // The port to give the program.
    QString Device() const { return m_device; }
    QString Error() const { return m_error; }
    qint64 Pid() const { return m_process.Pid(); }
    QString StorePath() const { return m_store; }

    // The trace as it stands; a trace that cannot be read fails the test.
    test::PhoneTrace Trace() const;

    // The trace once the phone has taken in everything sent to it so far: a byte the test
    // puts on the line last comes back in the trace after all of them (and is left out of
    // what this gives). Nothing, failing the test, when it does not come by the deadline.
    // Only while no program holds the port.
    std::optional<test::PhoneTrace> Settled(int deadlineMs);

    // Waits until the trace shows what seen() looks for; false when the deadline passes.
    bool WaitForTrace(const std::function<bool(const test::PhoneTrace&)>& seen, int deadlineMs);

    // Ends the phone as SIGTERM does (it saves its store) and gives block 5007 as stored.
    std::optional<e2e::PhoneBlock> StopAndReadStore();

    bool WaitForExit(int timeoutMs) { return m_process.WaitForExit(timeoutMs); }

private:
    QString m_trace;
    QString m_store;
    QString m_stderr;
    QString m_device;  // as the program is given it: under Wine, a COM port linked to m_line
    QString m_line;    // the phone's pseudo-terminal
    std::unique_ptr<WineComLink> m_comLink;
    QString m_error;
    e2e::ChildProcess m_process{QStringLiteral("velmora-phone")};
};

// How a run of the program ended.
struct Ended {
    bool finished = false;  // ended by itself before the deadline
    int exitCode = -1;      // -1 after a crash or a signal
    QString out;
    QString err;
};

// The program run as a child process, the way a bench's shell runs it: no display at all
// (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset), stdout and stderr apart.
class Velmora {
public:
    Velmora();
    ~Velmora();

    // The files the program writes may grow to this many bytes at most (RLIMIT_FSIZE, with
    // SIGXFSZ ignored): a write past it fails with EFBIG, as one on a full disk fails with
    // ENOSPC, and no root is needed. Before Start.
    void LimitFileSize(qint64 bytes) { m_fileSizeLimit = bytes; }

    // unprivileged: as the user nobody, by setpriv (which needs root).
    bool Start(const QStringList& arguments, bool unprivileged = false);

    // The Windows program under Wine, started through the helper named by
    // VELMORA_WINE_CONSOLE_EVENT (./scripts/windows test), which gives it the console's
    // events when told (SendConsoleEvent). The helper's path, empty without one.
    static QString ConsoleEventHelper();
    bool StartWithConsoleEvents(const QStringList& arguments);
    // "break" (Ctrl+Break) or "close" (the console closed). False when it cannot be told.
    bool SendConsoleEvent(const char* event);
    qint64 Pid() const { return m_process.processId(); }
    bool Running() const { return m_process.state() != QProcess::NotRunning; }
    QProcess& Process() { return m_process; }

    // Waits for the end; a program still running at the deadline is killed.
    Ended Finish(int deadlineMs);

private:
    QProcess m_process;
    qint64 m_fileSizeLimit = -1;
    bool m_underWine = false;  // the Windows program (see under_wine.h)
};

// Starts the program and waits for its end.
Ended RunVelmora(const QStringList& arguments, int deadlineMs);

// "stderr: ..." for a failure message.
std::string Show(const Ended& run);

}  // namespace velmora::cli
