#include <QApplication>
#include <optional>
#ifdef Q_OS_WIN
#include <QSessionManager>
#endif

#include "console/exit_codes.h"
#include "console/signal_notifier.h"
#include "form/service_session.h"
#include "l10n/languages.h"
#include "link/com.h"
#include "link/link.h"
#include "link/precise_timer.h"
#include "start/shell.h"
#include "start/window_trace.h"
#include "window/display_check.h"
#include "window/main_form.h"
#include "window/port_memory.h"
#include "window/signal_close.h"
#include "window/window_module.h"

// The program without a command: the window, until it closes.
extern "C" __attribute__((visibility("default"))) int velmora_window_main(int argc, char** argv) {
    // The window needs a display; without one, say so before Qt gives up.
    velmora::ExitIfNoDisplay(argc, argv);

    QApplication app(argc, argv);
    velmora::NameTheProgram();
    velmora::InstallTranslations();
    // A close that the session refuses must not end the program; the window ends it itself
    // once its close has gone through.
    QApplication::setQuitOnLastWindowClosed(false);

    velmora::CommandLine options;
    if (const std::optional<int> exitCode =
            velmora::ReadWindowOptions(QCoreApplication::arguments(), options)) {
        return *exitCode;
    }

    // The signals' handlers are set up once the window stands (below); they go after the
    // port has closed, the quit's bytes drained: on Windows the system ends the program as
    // soon as the handler of the console's close lets go.
    std::optional<velmora::SignalNotifier> endSignals;
    // The line and the timer, the waits over them, the window and the session between the
    // window and the line. The port closes as they go, once the event loop has returned.
    velmora::Com com;
    velmora::WindowTrace trace(com);
    if (!trace.Open(options.traceFile, velmora::ProgramAndVersion(), options.port)) {
        return velmora::Fail(trace.Error(), velmora::kExitCannotCreate);
    }
    velmora::PreciseTimer timer;
    velmora::Link link(trace.Control(), timer);
    trace.Follow(link);
    velmora::MainForm form;
    velmora::ServiceSession session(form, link);
    form.Attach(session);
#ifdef Q_OS_WIN
    // The end of the user's session (log off, shut down) goes through the same close
    // request as the close box: the phone is told to leave its service mode first, and a
    // close refused while a reply is awaited holds the shutdown back. Qt by itself answers
    // that the session may end, and Windows would end the program in the middle of a write.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager& manager) {
                         if (!form.close()) {
                             manager.cancel();
                         }
                     });
#endif
    const velmora::PortMemory portMemory;
    form.setPortMemory(&portMemory);
    session.Form_Load();
    form.SelectStartPort(options.port);
    if (form.ended()) {
        return 0;
    }
    // A shutdown, a logout or a Ctrl-C in the terminal that started the window: the window's
    // close request, the quit request first when the phone is in its service mode. The
    // console's close on Windows ends the window at once: the system ends the program within
    // seconds, before a reply awaited and the rest of the work could come.
    velmora::SignalClose signalClose(form, session, link);
    endSignals.emplace();
    QObject::connect(&*endSignals, &velmora::SignalNotifier::Interrupted, &signalClose,
                     [&](int signalNumber) {
                         trace.NoteSignal(signalNumber);
                         if (velmora::EndsTheProgramSoon(signalNumber)) {
                             signalClose.EndAtOnce(signalNumber);
                         } else {
                             signalClose.Request(signalNumber);
                         }
                     });
    form.show();
    // Without a window manager (a bare X server) nobody else gives the window the keyboard.
    form.activateWindow();
    return trace.Finish(signalClose.ExitCode(QApplication::exec()));
}
