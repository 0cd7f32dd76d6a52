#include "console/signal_notifier.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace velmora {

#ifdef Q_OS_UNIX
namespace {

constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP};

// The pipe between the handler and the event loop, and the actions to put back.
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[std::size(kCaught)];

extern "C" void OnSignal(int number) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    // A full pipe means the loop has many unread signals already; one more changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

SignalNotifier::SignalNotifier(QObject* parent) : QObject(parent) {
    Q_ASSERT_X(g_pipe[0] < 0, "SignalNotifier", "one instance at a time");
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // reads and writes of the port go on after the handler
    for (std::size_t i = 0; i < std::size(kCaught); ++i) {
        ::sigaction(kCaught[i], &action, &g_previous[i]);
        // A signal the shell told this process to ignore (a job started with nohup, or in
        // the background) stays ignored.
        if (g_previous[i].sa_handler == SIG_IGN) {
            ::sigaction(kCaught[i], &g_previous[i], nullptr);
        }
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalNotifier::Drain);
}

SignalNotifier::~SignalNotifier() {
    if (!m_notifier) {
        return;
    }
    for (std::size_t i = 0; i < std::size(kCaught); ++i) {
        ::sigaction(kCaught[i], &g_previous[i], nullptr);
    }
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void SignalNotifier::Drain() {
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        ++m_count;
        emit Interrupted(byte);
    }
}

#endif

#ifndef Q_OS_WIN

bool EndsTheProgramSoon(int /*signalNumber*/) {
    return false;
}

#endif

#if !defined(Q_OS_UNIX) && !defined(Q_OS_WIN)

// Other platforms: Ctrl-C acts as it always does there. (Windows: signal_notifier_win.cpp.)
SignalNotifier::SignalNotifier(QObject* parent) : QObject(parent) {}
SignalNotifier::~SignalNotifier() = default;
void SignalNotifier::Drain() {}

#endif

}  // namespace velmora
