#include "window/display_check.h"

#include <QCoreApplication>
#include <QList>
#include <cstdio>
#include <cstdlib>

#include "l10n/languages.h"
#include "window/window_module.h"

namespace velmora {

namespace {

constexpr const char* kNoDisplayMessage = QT_TRANSLATE_NOOP(
    "Display",
    "no display found, so the window cannot open. Run Velmora in a desktop session "
    "(DISPLAY or WAYLAND_DISPLAY names its display), or use its command line: velmora --help");

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// The window systems that reach the screen through a display server.
bool NeedsDisplayServer(const QByteArray& platform) {
    return platform == "xcb" || platform.startsWith("wayland");
}
#endif

}  // namespace

bool DisplayMissing(const DisplayEnvironment& environment) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!environment.display.isEmpty() || !environment.waylandDisplay.isEmpty()) {
        return false;
    }
    // A list of platforms to try in turn ("wayland;xcb"), each with its options after ':'.
    for (const QByteArray& choice : environment.platform.split(';')) {
        const QByteArray name = choice.split(':').value(0).trimmed();
        if (!name.isEmpty() && !NeedsDisplayServer(name)) {
            return false;
        }
    }
    // Unset, the toolkit tries X.
    return true;
#else
    Q_UNUSED(environment);
    return false;  // the desktop is always there
#endif
}

QByteArray RequestedPlatform(int argc, const char* const* argv, const QByteArray& fromEnvironment) {
    QByteArray platform = fromEnvironment;
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray option(argv[i]);
        if (option == "-platform" || option == "--platform") {
            platform = argv[i + 1];
        }
    }
    return platform;
}

void ExitIfNoDisplay(int argc, const char* const* argv) {
    const DisplayEnvironment environment{RequestedPlatform(argc, argv, qgetenv("QT_QPA_PLATFORM")),
                                         qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
    if (!DisplayMissing(environment)) {
        return;
    }
    // The message in the user's language: the translations need an application, and one
    // without a window system can start here.
    int count = argc;
    const QCoreApplication app(count, const_cast<char**>(argv));
    InstallTranslations();
    std::fprintf(
        stderr, "velmora: %s\n",
        QCoreApplication::translate("Display", kNoDisplayMessage).toLocal8Bit().constData());
    std::exit(kWindowFailedStatus);
}

}  // namespace velmora
