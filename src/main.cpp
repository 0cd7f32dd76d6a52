#include <QApplication>
#include <QCommandLineParser>

#include "link/com.h"
#include "link/link.h"
#include "link/precise_timer.h"
#include "session/service_session.h"
#include "window/display_check.h"
#include "window/main_form.h"

namespace {

void NameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
}

QCommandLineOption PortOption() {
    return QCommandLineOption(
        QStringLiteral("port"),
        QStringLiteral("Adds DEVICE (a serial port, a pseudo-terminal or a link to one) to the "
                       "port chooser and selects it."),
        QStringLiteral("DEVICE"));
}

void DescribeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Sets the display contrast of a phone on a serial data cable."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(PortOption());
}

// --help and --version answer on the console before any window system is asked for, so they
// work without a display. Does not return when either is given.
void AnswerConsoleOptions(int& argc, char** argv) {
    const QCoreApplication console(argc, argv);
    NameTheProgram();
    QCommandLineParser parser;
    DescribeOptions(parser);
    // Options meant for the window system are not known here; the full reading comes later.
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("help"))) {
        parser.showHelp(0);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parser.showVersion();
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    AnswerConsoleOptions(argc, argv);
    velmora::ExitIfNoDisplay(argc, argv);

    QApplication app(argc, argv);
    NameTheProgram();
    // A close that the session refuses must not end the program; the window ends it itself
    // once its close has gone through.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    DescribeOptions(parser);
    parser.process(app);

    // The line and the timer, the waits over them, the window and the session between the
    // window and the line. The port closes as they go, once the event loop has returned.
    velmora::Com com;
    velmora::PreciseTimer timer;
    velmora::Link link(com, timer);
    velmora::MainForm form;
    velmora::ServiceSession session(form, link);
    form.Attach(session);
    session.Form_Load();
    const QCommandLineOption port = PortOption();
    if (parser.isSet(port)) {
        form.addAndSelectPort(parser.value(port));
    }
    if (form.ended()) {
        return 0;
    }
    form.show();
    // Without a window manager (a bare X server) nobody else gives the window the keyboard.
    form.activateWindow();
    return QApplication::exec();
}
