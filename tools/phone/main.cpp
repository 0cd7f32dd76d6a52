// velmora-phone: a phone on a pseudo-terminal for Velmora to talk to.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>

#include "command_line.h"
#include "signal_pipe.h"
#include "virtual_phone.h"

using namespace velmora::phone;

namespace {

// Exit codes besides 0.
constexpr int kExitFailure = 1;  // the phone could not be set up
constexpr int kExitUsage = 2;    // the command line is wrong

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-phone"));

    PhoneSettings settings;
    QString message;
    switch (ParseCommandLine(QCoreApplication::arguments(), settings, message)) {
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
    QObject::connect(&phone, &VirtualPhone::Finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    // The first line on stdout is what scripts and tests wait for.
    std::printf("%s\n", qPrintable(phone.DevicePath()));
    std::fflush(stdout);

    const int code = QCoreApplication::exec();
    phone.Stop();
    return code;
}
