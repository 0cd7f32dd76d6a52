// The console's Ctrl+C, Ctrl+Break and close, delivered as the system delivers them: a new
// thread of the process starts at CtrlRoutine (kernelbase) with the event and calls the
// handlers that SetConsoleCtrlHandler registered. Each must reach the event loop as the
// signal the commands and the window take as an interruption.
#include <gtest/gtest.h>
#include <qt_windows.h>

#include <QSignalSpy>
#include <csignal>

#include "console/signal_notifier.h"

namespace velmora {
namespace {

constexpr int kDeliveryDeadlineMs = 10000;  // the loop's next pass; generous under Wine
// The thread ends once the handler has returned; a close waits in it until the notifier
// goes, at most the handler's grace.
constexpr DWORD kThreadEndMs = 10000;

struct CtrlCase {
    const char* name;
    DWORD event;
    int signalNumber;
};

void PrintTo(const CtrlCase& c, std::ostream* out) {
    *out << c.name;
}

const CtrlCase kCases[] = {
    {"CtrlC", CTRL_C_EVENT, SIGINT},
    {"CtrlBreak", CTRL_BREAK_EVENT, SIGBREAK},
    {"ConsoleClosed", CTRL_CLOSE_EVENT, SIGTERM},
};

// Starts the thread the system would start for the event; nullptr when it cannot.
HANDLE DeliverCtrlEvent(DWORD event) {
    const HMODULE kernelbase = ::GetModuleHandleW(L"kernelbase.dll");
    if (kernelbase == nullptr) {
        return nullptr;
    }
    // Through void*: a FARPROC takes no arguments, the thread's start takes one.
    const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(::GetProcAddress(kernelbase, "CtrlRoutine")));
    if (routine == nullptr) {
        return nullptr;
    }
    return ::CreateThread(nullptr, 0, routine,
                          reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(event)), 0, nullptr);
}

class ConsoleCtrlEvent : public ::testing::TestWithParam<CtrlCase> {};

TEST_P(ConsoleCtrlEvent, ReachesTheEventLoopAsItsSignalOnce) {
    HANDLE thread = nullptr;
    {
        SignalNotifier notifier;
        ASSERT_TRUE(notifier.Installed());
        QSignalSpy spy(&notifier, &SignalNotifier::Interrupted);
        thread = DeliverCtrlEvent(GetParam().event);
        ASSERT_NE(thread, nullptr) << "no thread at CtrlRoutine: error " << ::GetLastError();
        ASSERT_TRUE(spy.wait(kDeliveryDeadlineMs)) << "the event never reached the loop";
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), GetParam().signalNumber);
        EXPECT_EQ(notifier.Count(), 1);
    }
    // The handler has let the system's thread go, the close's once the notifier went.
    EXPECT_EQ(::WaitForSingleObject(thread, kThreadEndMs), WAIT_OBJECT_0);
    ::CloseHandle(thread);
}

INSTANTIATE_TEST_SUITE_P(Events, ConsoleCtrlEvent, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
