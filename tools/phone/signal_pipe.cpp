/*
 * Moves signals out of handler context through one pipe shared by the whole process. OnSignal
 * writes the number, and OnReadable emits it from the event loop. Watch makes the pipe before it
 * installs a handler, since a signal may come at once.
 */
#include "signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QString>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace velmora::phone {

namespace {

int g_pipe[2] = {-1, -1};

void OnSignal(int signal) {
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

}  // namespace

SignalPipe::SignalPipe(QObject* parent) : QObject(parent) {}

SignalPipe::~SignalPipe() {
    m_notifier.reset();
}

bool SignalPipe::Watch(std::initializer_list<int> signals_, QString& error) {
    // Neither end blocks: a full pipe cannot stall the handler, and the read loop in OnReadable
    // ends once the pipe is empty.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = QStringLiteral("cannot make the signal pipe: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    for (int signal : signals_) {
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SignalPipe::OnReadable);
    return true;
}

void SignalPipe::OnReadable() {
    unsigned char number = 0;
    while (::read(g_pipe[0], &number, 1) == 1) {
        emit Caught(number);
    }
}

}  // namespace velmora::phone
