// The console's Ctrl+C, Ctrl+Break and close on Windows, turned into the same Qt signal as
// SIGINT and SIGTERM on Linux.
#include <qt_windows.h>

#include <QWinEventNotifier>
#include <array>
#include <atomic>
#include <csignal>

#include "console/signal_notifier.h"

namespace velmora {

namespace {

// The console's events, and the signal each is reported as: Ctrl+C is SIGINT as on Linux,
// Ctrl+Break SIGBREAK, the console's close SIGTERM (the system ends the program then).
struct CtrlEvent {
    DWORD event;
    int signalNumber;
};
constexpr std::array<CtrlEvent, 3> kCaught{{
    {CTRL_C_EVENT, SIGINT},
    {CTRL_BREAK_EVENT, SIGBREAK},
    {CTRL_CLOSE_EVENT, SIGTERM},
}};

// After a close the system ends the program once the handler returns, and at the latest
// after 5 s: the handler waits this long for the program to take the phone out of its
// service mode and end by itself.
constexpr DWORD kCloseGraceMs = 4500;

// The handler runs in a thread of its own: it counts the event and sets the event that the
// event loop watches, nothing more.
HANDLE g_arrived = nullptr;
HANDLE g_ended = nullptr;
std::array<std::atomic<int>, kCaught.size()> g_pending{};

BOOL WINAPI OnCtrl(DWORD event) {
    for (std::size_t i = 0; i < kCaught.size(); ++i) {
        if (kCaught[i].event != event) {
            continue;
        }
        g_pending[i].fetch_add(1);
        ::SetEvent(g_arrived);
        if (event == CTRL_CLOSE_EVENT) {
            ::WaitForSingleObject(g_ended, kCloseGraceMs);
        }
        return TRUE;
    }
    return FALSE;  // logoff and shutdown: the system's own handling
}

}  // namespace

SignalNotifier::SignalNotifier(QObject* parent) : QObject(parent) {
    Q_ASSERT_X(g_arrived == nullptr, "SignalNotifier", "one instance at a time");
    g_arrived = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    g_ended = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (g_arrived == nullptr || g_ended == nullptr || !::SetConsoleCtrlHandler(OnCtrl, TRUE)) {
        if (g_arrived != nullptr) {
            ::CloseHandle(g_arrived);
        }
        if (g_ended != nullptr) {
            ::CloseHandle(g_ended);
        }
        g_arrived = g_ended = nullptr;
        return;
    }
    for (std::atomic<int>& pending : g_pending) {
        pending = 0;
    }
    m_notifier = new QWinEventNotifier(g_arrived, this);
    connect(m_notifier, &QWinEventNotifier::activated, this, &SignalNotifier::Drain);
}

SignalNotifier::~SignalNotifier() {
    if (m_notifier == nullptr) {
        return;
    }
    // A close waiting in the handler may go on: the program is ending. First, as the system
    // holds its list of handlers while one runs, so that taking this one off waits for it.
    ::SetEvent(g_ended);
    ::SetConsoleCtrlHandler(OnCtrl, FALSE);
    delete m_notifier;
    ::CloseHandle(g_arrived);
    g_arrived = nullptr;
    // g_ended stays: a handler may still be waiting on it until the process ends.
}

bool EndsTheProgramSoon(int signalNumber) {
    return signalNumber == SIGTERM;
}

void SignalNotifier::Drain() {
    for (std::size_t i = 0; i < kCaught.size(); ++i) {
        for (int n = g_pending[i].exchange(0); n > 0; --n) {
            ++m_count;
            emit Interrupted(kCaught[i].signalNumber);
        }
    }
}

}  // namespace velmora
