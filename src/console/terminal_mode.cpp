#include "console/terminal_mode.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

namespace velmora {

namespace {

// What a terminal that cannot be told where to draw calls itself.
constexpr char kDumbTerminal[] = "dumb";
// Assumed when the terminal does not say its size.
constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 24;
// As much as is read from stdin at once: far more than a burst of keys brings.
constexpr int kReadChunk = 256;

}  // namespace

#ifdef Q_OS_UNIX

namespace {

// Into the terminal's own screen without a cursor, and back out with it.
constexpr char kEnter[] = "\033[?1049h\033[?25l\033[H\033[2J";
constexpr char kLeave[] = "\033[?25h\033[?1049l";

constexpr int kCrashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

// Kept where a crash's handler reaches them: the modes to put back, and whether they are
// still to be put back.
struct termios g_saved {};
volatile sig_atomic_t g_changed = 0;
struct sigaction g_previousCrash[std::size(kCrashes)];
struct sigaction g_previousResize {};
int g_resizePipe[2] = {-1, -1};

void WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// write and tcsetattr only: both are async-signal-safe.
void PutBack() {
    if (!g_changed) {
        return;
    }
    g_changed = 0;
    WriteAll(kLeave, sizeof kLeave - 1);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}

extern "C" void OnCrash(int number) {
    PutBack();
    // The crash takes its usual course now: a core, or the end the signal gives.
    ::signal(number, SIG_DFL);
    ::raise(number);
}

extern "C" void OnResize(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_resizePipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

QString TerminalProblem() {
    if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
        return QCoreApplication::translate(
            "Adjust",
            "adjust needs a terminal for its keys and its screen, but stdin or stdout is not "
            "one. Run it in a terminal (over SSH: ssh -t), or use velmora write VALUE.");
    }
    const QByteArray term = qgetenv("TERM");
    if (term.isEmpty() || term == kDumbTerminal) {
        return QCoreApplication::translate(
                   "Adjust",
                   "adjust draws a full screen, which this terminal (TERM=%1) cannot show. Run it "
                   "in a terminal such as xterm, or use velmora write VALUE.")
            .arg(QString::fromLocal8Bit(term));
    }
    return {};
}

FullScreenTerminal::FullScreenTerminal() {
    Q_ASSERT_X(!g_changed, "FullScreenTerminal", "one instance at a time");
    struct termios raw {};
    if (::tcgetattr(STDIN_FILENO, &g_saved) != 0) {
        return;
    }
    raw = g_saved;
    // Every key as it comes, nothing echoed, Ctrl+C, Ctrl+Z, Ctrl+S and Enter's CR as bytes.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP);
    // A read returns what has come, at once: the notifier says when there is any.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;

    // The handlers are in place before anything changes, so that no crash finds the terminal
    // changed without them.
    struct sigaction crash = {};
    crash.sa_handler = OnCrash;
    sigemptyset(&crash.sa_mask);
    for (std::size_t i = 0; i < std::size(kCrashes); ++i) {
        ::sigaction(kCrashes[i], &crash, &g_previousCrash[i]);
    }
    g_changed = 1;
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
        g_changed = 0;
        for (std::size_t i = 0; i < std::size(kCrashes); ++i) {
            ::sigaction(kCrashes[i], &g_previousCrash[i], nullptr);
        }
        return;
    }
    m_taken = true;
    WriteAll(kEnter, sizeof kEnter - 1);

    m_keys = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_keys, &QSocketNotifier::activated, this, &FullScreenTerminal::ReadKeys);
    if (::pipe2(g_resizePipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction resize = {};
        resize.sa_handler = OnResize;
        sigemptyset(&resize.sa_mask);
        resize.sa_flags = SA_RESTART;
        ::sigaction(SIGWINCH, &resize, &g_previousResize);
        m_resize = new QSocketNotifier(g_resizePipe[0], QSocketNotifier::Read, this);
        connect(m_resize, &QSocketNotifier::activated, this, &FullScreenTerminal::ReadResize);
    } else {
        g_resizePipe[0] = g_resizePipe[1] = -1;
    }
}

FullScreenTerminal::~FullScreenTerminal() {
    Restore();
}

void FullScreenTerminal::Restore() {
    if (!m_taken) {
        return;
    }
    m_taken = false;
    delete m_keys;
    m_keys = nullptr;
    if (m_resize) {
        ::sigaction(SIGWINCH, &g_previousResize, nullptr);
        delete m_resize;
        m_resize = nullptr;
        ::close(g_resizePipe[0]);
        ::close(g_resizePipe[1]);
        g_resizePipe[0] = g_resizePipe[1] = -1;
    }
    // The keys typed for the screen are not left for the shell.
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    PutBack();
    for (std::size_t i = 0; i < std::size(kCrashes); ++i) {
        ::sigaction(kCrashes[i], &g_previousCrash[i], nullptr);
    }
}

QSize FullScreenTerminal::Size() const {
    struct winsize ws {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
        return {kDefaultColumns, kDefaultRows};
    }
    return {ws.ws_col, ws.ws_row};
}

void FullScreenTerminal::Draw(const QStringList& lines) {
    if (!m_taken) {
        return;
    }
    const QSize size = Size();
    QString out = QStringLiteral("\033[H");
    for (qsizetype i = 0; i < lines.size() && i < size.height(); ++i) {
        if (i > 0) {
            out += QLatin1String("\r\n");
        }
        out += lines[i].left(size.width()) + QLatin1String("\033[K");
    }
    out += QLatin1String("\033[J");
    const QByteArray bytes = out.toLocal8Bit();
    WriteAll(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void FullScreenTerminal::ReadKeys() {
    char buffer[kReadChunk];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
        emit Typed(QByteArray(buffer, static_cast<qsizetype>(n)));
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    // Readable with nothing to read: the terminal hung up. It is watched no more, so that
    // the loop does not wake for it again.
    m_keys->setEnabled(false);
    emit Closed();
}

void FullScreenTerminal::ReadResize() {
    char bytes[kReadChunk];
    while (::read(g_resizePipe[0], bytes, sizeof bytes) > 0) {
    }
    emit Resized();
}

#else

QString TerminalProblem() {
    return QCoreApplication::translate("Adjust",
                                       "adjust runs in a terminal of Linux; here, use velmora "
                                       "write VALUE.");
}

FullScreenTerminal::FullScreenTerminal() = default;
FullScreenTerminal::~FullScreenTerminal() = default;
void FullScreenTerminal::Restore() {}
QSize FullScreenTerminal::Size() const {
    return {kDefaultColumns, kDefaultRows};
}
void FullScreenTerminal::Draw(const QStringList&) {}
void FullScreenTerminal::ReadKeys() {}
void FullScreenTerminal::ReadResize() {}

#endif

}  // namespace velmora
