// A small X client for the end-to-end test, run on the test's own X server:
//   velmora-e2e-window grab WINDOW FILE.png   saves what the window shows
//   velmora-e2e-window close WINDOW           asks the window to close, as its close box would
// WINDOW is an X window id in decimal or 0x hex, as xdotool prints it.

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kUsageError = 2;
constexpr int kFailed = 1;

int Usage() {
    std::fputs("usage: velmora-e2e-window grab WINDOW FILE.png | close WINDOW\n", stderr);
    return kUsageError;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Without a window manager nobody turns a click on a close box into WM_DELETE_WINDOW: this
// sends that message itself, the request a window manager sends, so the program runs its
// close request handling and may refuse it.
int Close(xcb_window_t window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fputs("cannot connect to the X display named by DISPLAY\n", stderr);
        xcb_disconnect(connection);
        return kFailed;
    }
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = Atom(connection, "WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) {
        std::fputs("the X server did not name the WM_PROTOCOLS atoms\n", stderr);
        xcb_disconnect(connection);
        return kFailed;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_void_cookie_t cookie = xcb_send_event_checked(
        connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    const bool sent = error == nullptr;
    if (!sent) {
        std::fprintf(stderr, "the X server refused the message to window 0x%x (error %d)\n", window,
                     error->error_code);
    }
    std::free(error);
    xcb_disconnect(connection);
    return sent ? 0 : kFailed;
}

int Grab(int argc, char** argv, WId window, const QString& file) {
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fputs("no screen on the X display named by DISPLAY\n", stderr);
        return kFailed;
    }
    const QPixmap picture = screen->grabWindow(window);
    if (picture.isNull()) {
        std::fprintf(stderr, "window 0x%llx could not be grabbed\n",
                     static_cast<unsigned long long>(window));
        return kFailed;
    }
    if (!picture.toImage().save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return kFailed;
    }
    QTextStream(stdout) << picture.width() << 'x' << picture.height() << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    bool ok = false;
    const unsigned long long window = QString::fromLocal8Bit(argv[2]).toULongLong(&ok, 0);
    if (!ok || window == 0) {
        return Usage();
    }
    const QString command = QString::fromLocal8Bit(argv[1]);
    if (command == QLatin1String("close") && argc == 3) {
        return Close(static_cast<xcb_window_t>(window));
    }
    if (command == QLatin1String("grab") && argc == 4) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return Grab(argc, argv, static_cast<WId>(window), QString::fromLocal8Bit(argv[3]));
    }
    return Usage();
}
