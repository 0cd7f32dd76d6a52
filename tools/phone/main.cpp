// velmora-phone: a phone on a pseudo-terminal for Velmora to talk to.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <memory>

#include "command_line.h"
#include "signal_pipe.h"
#include "virtual_phone.h"

#ifdef VELMORA_PHONE_WINDOW
#include <QApplication>

#include "l10n/languages.h"
#include "phone_monitor.h"
#include "window/phone_window.h"
#endif

using namespace velmora::phone;

namespace {

// Exit codes besides 0.
constexpr int kExitFailure = 1;  // the phone could not be set up
constexpr int kExitUsage = 2;    // the command line is wrong

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

// A window needs a display; without one Qt would abort at start.
bool HasDisplay() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
    // The command line is read before the application is made: the window needs a
    // graphical one, the phone on its own a bare one that runs without a display.
    PhoneSettings settings;
    QString message;
    switch (ParseCommandLine(ArgumentsOf(argc, argv), settings, message)) {
        case CommandLine::Help:
            std::fputs(qPrintable(message), stdout);
            return 0;
        case CommandLine::Error:
            std::fprintf(stderr, "velmora-phone: %s\nSee velmora-phone --help.\n",
                         qPrintable(message));
            return kExitUsage;
        case CommandLine::Run:
            break;
    }

    std::unique_ptr<QCoreApplication> app;
    if (settings.window) {
#ifdef VELMORA_PHONE_WINDOW
        if (!HasDisplay()) {
            std::fputs(
                "velmora-phone: --window needs a display, and neither DISPLAY nor "
                "WAYLAND_DISPLAY is set; run it in a desktop session, or without "
                "--window.\n",
                stderr);
            return kExitFailure;
        }
        app = std::make_unique<QApplication>(argc, argv);
        // The window speaks the language Velmora's window beside it speaks.
        velmora::InstallTranslations();
#else
        std::fputs(
            "velmora-phone: this build has no window (built with "
            "VELMORA_PHONE_WINDOW=OFF); run it without --window.\n",
            stderr);
        return kExitUsage;
#endif
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("velmora-phone"));

    // A reader of stderr that goes away must not end the phone.
    std::signal(SIGPIPE, SIG_IGN);
    SignalPipe signalPipe;
    if (!signalPipe.Watch({SIGTERM, SIGINT, SIGHUP, SIGUSR1}, message)) {
        std::fprintf(stderr, "velmora-phone: %s\n", qPrintable(message));
        return kExitFailure;
    }

    VirtualPhone phone(settings);
    if (!phone.Start(message)) {
        std::fprintf(stderr, "velmora-phone: %s\n", qPrintable(message));
        return kExitFailure;
    }
    QObject::connect(&signalPipe, &SignalPipe::Caught, &phone, [&phone](int signal) {
        if (signal == SIGUSR1) {
            phone.PowerCycle();
        } else {
            QCoreApplication::quit();
        }
    });
    QObject::connect(&phone, &VirtualPhone::Finished, app.get(), &QCoreApplication::quit,
                     Qt::QueuedConnection);

#ifdef VELMORA_PHONE_WINDOW
    // The window only watches the phone; its power button is the phone's. Closing it ends
    // the phone as a signal does.
    std::unique_ptr<PhoneMonitor> monitor;
    std::unique_ptr<PhoneWindow> window;
    if (settings.window) {
        monitor = std::make_unique<PhoneMonitor>(phone.Core());
        window = std::make_unique<PhoneWindow>(*monitor);
        QObject::connect(window.get(), &PhoneWindow::PowerPressed, &phone,
                         &VirtualPhone::PressPower);
        window->show();
    }
#endif

    // The first line on stdout is what scripts and tests wait for.
    std::printf("%s\n", qPrintable(phone.DevicePath()));
    std::fflush(stdout);

    const int code = QCoreApplication::exec();
    phone.Stop();
    return code;
}
