#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "child_process.h"
#include "phone_store.h"
#include "support/phone_trace.h"
#include "support/sent_stream.h"
#include "under_wine.h"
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

    // Start in two steps, for a test that works the phone before Velmora is there: the X
    // server and the phone (which shows its window on that server when phoneOptions ask for
    // one), then Velmora.
    bool StartPhone(const QByteArray& block, quint8 attr, const QStringList& phoneOptions);
    bool StartVelmora();

    // Whether Velmora is the Windows build under Wine.
    bool UnderWine() const { return m_wine.has_value(); }

    // Under Wine, before Start: velmora.exe is started through the helper that gives it the
    // console's events (velmora-console-event.exe), as from a shell whose console it keeps.
    void StartThroughConsoleEvents(const QString& helper) { m_consoleEvents = helper; }
    // "close" (the console is closed) or "break" (Ctrl+Break), given to velmora.exe by that
    // helper. False, with the reason in Error(), when the helper cannot be told.
    bool SendConsoleEvent(const char* event);

    // Reads the phone's trace once into Trace() and Sent(). False, with the reason in
    // Error(), when it cannot be read.
    bool ReadTrace();

    // Reads the phone's trace over and over until `done` holds for Trace() and Sent(), for up
    // to timeoutMs. False, with what Velmora sent so far in Error(), when it does not, or
    // when Velmora ends first.
    bool WaitForTrace(const QString& what, int timeoutMs, const std::function<bool()>& done);
    // The same once Velmora has ended, while the phone takes in what it sent last.
    bool WaitForPhone(const QString& what, int timeoutMs, const std::function<bool()>& done);

    // Runs a short tool (xdotool, the window helper) on the test's display. False, with the
    // command and its output in Error(), when it fails.
    bool RunOnDisplay(const QString& program, const QStringList& arguments);
    // The same for a tool whose exit code the test judges: how it ended, whatever that was.
    ToolResult RunToolOnDisplay(const QString& program, const QStringList& arguments) const;

    // Sends a window the close request, as a window manager does for its close box.
    bool CloseWindow(const QString& window);

    // Grabs a window as the X server shows it now; a null image, with the reason in Error(),
    // when the grab fails.
    QImage Grab(const QString& window);

    // Puts an image in place as <build>/screenshots/<screenshotPrefix>-<state>.png. False,
    // with the reason in Error(), when it cannot be written.
    bool Publish(const QImage& image, const QString& state);

    // The path of a file of the test's own in the work folder, kept with the logs.
    QString WorkFile(const QString& name) const;

    // Saves the window as it looks now; a null image, with the reason in Error(), when the
    // grab fails.
    QImage Screenshot(const QString& state);

    // Stops the phone, which saves its store as it ends, and reads the contrast block back.
    std::optional<PhoneBlock> StopPhoneAndReadStore();

    // For the end of a test: after a failure the work folder is kept, and its path and the
    // ends of the logs are returned for the failure output. With VELMORA_E2E_KEEP=1 (to
    // compare the phone's trace with another build's) it is kept too, and its path returned.
    // Otherwise nothing.
    QString Finish(bool failed);

    XDisplay& Display() { return m_display; }
    ChildProcess& Phone() { return m_phone; }
    ChildProcess& Velmora() { return m_velmora; }
    const QString& Window() const { return m_window; }
    const test::PhoneTrace& Trace() const { return m_trace; }
    const test::SentStream& Sent() const { return m_sent; }
    QString Error() const { return m_error; }

private:
    QString Work(const char* name) const;
    QProcessEnvironment DisplayEnvironment() const;
    QString Tail(const QString& name) const;
    bool PollTrace(const QString& what, int timeoutMs, const std::function<bool()>& done,
                   bool whileVelmoraRuns);

    QString m_screenshotPrefix;
    std::optional<QTemporaryDir> m_work;
    QString m_screenshots;
    QString m_error;
    // Stopped in the reverse order: the program, the phone, the X server.
    XDisplay m_display;
    ChildProcess m_phone{QStringLiteral("virtual phone")};
    // The port Velmora opens under Wine; it goes once Velmora has ended.
    std::optional<cli::WineProgram> m_wine = cli::WineProgramFromEnvironment();
    std::optional<cli::WineComLink> m_comLink;
    ChildProcess m_velmora{QStringLiteral("velmora")};
    QString m_consoleEvents;
    QString m_window;
    QString m_device;
    test::PhoneTrace m_trace;
    test::SentStream m_sent;
};

using test::MonotonicNs;

// Sleeps until the monotonic clock reaches ns; at once when it is past.
void SleepUntilNs(qint64 ns);

}  // namespace velmora::e2e
