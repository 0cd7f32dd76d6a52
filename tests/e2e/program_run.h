#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "child_process.h"
#include "line_trace.h"
#include "phone_store.h"
#include "x_display.h"

namespace velmora::e2e {

// One run of the program in a real window on a private X server, against the virtual phone:
// the three processes, the work folder that holds their logs, the phone's trace and store,
// and the screenshots. Every process is stopped when the run goes, the program first.
class ProgramRun final {
public:
    // Screenshots are saved as <build>/screenshots/<screenshotPrefix>-<state>.png.
    explicit ProgramRun(QString screenshotPrefix);
    ~ProgramRun();

    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Starts the X server, the phone with phoneOptions on a store that holds `block` as the
    // contrast block, and Velmora on the phone's device; finds the window, checks its size
    // and gives it the keyboard focus. False, with the reason in Error(), when any of it
    // does not come up.
    bool Start(const QByteArray& block, quint8 attr, const QStringList& phoneOptions);

    // Reads the phone's trace over and over until `done` holds for Trace() and Sent(), for up
    // to timeoutMs. False, with what Velmora sent so far in Error(), when it does not, or
    // when Velmora ends first.
    bool WaitForTrace(const QString& what, int timeoutMs, const std::function<bool()>& done);

    // Saves the window as it looks now; a null image, with the reason in Error(), when the
    // grab fails.
    QImage Screenshot(const QString& state);

    // Stops the phone, which saves its store as it ends, and reads the contrast block back.
    std::optional<PhoneBlock> StopPhoneAndReadStore();

    // For the end of a test: after a failure the work folder is kept, and its path and the
    // ends of the logs are returned for the failure output; otherwise nothing.
    QString Finish(bool failed);

    XDisplay& Display() { return m_display; }
    const QString& Window() const { return m_window; }
    const LineTrace& Trace() const { return m_trace; }
    const SentStream& Sent() const { return m_sent; }
    QString Error() const { return m_error; }

private:
    QString Work(const char* name) const;
    QProcessEnvironment DisplayEnvironment() const;
    QString Tail(const QString& name) const;

    QString m_screenshotPrefix;
    std::optional<QTemporaryDir> m_work;
    QString m_screenshots;
    QString m_error;
    // Stopped in the reverse order: the program, the phone, the X server.
    XDisplay m_display;
    ChildProcess m_phone{QStringLiteral("virtual phone")};
    ChildProcess m_velmora{QStringLiteral("velmora")};
    QString m_window;
    LineTrace m_trace;
    SentStream m_sent;
};

// The clock of the phone's trace: CLOCK_MONOTONIC in nanoseconds.
qint64 MonotonicNs();

// Sleeps until the monotonic clock reaches ns; at once when it is past.
void SleepUntilNs(qint64 ns);

}  // namespace velmora::e2e
