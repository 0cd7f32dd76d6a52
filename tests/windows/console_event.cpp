// Runs a console program and gives it the console's Ctrl+Break or close when told, as the
// console does: a thread of the program started at CtrlRoutine (kernelbase) with the event,
// which calls the handlers the program registered with SetConsoleCtrlHandler.
//   velmora-console-event PROGRAM [ARGUMENT...]
// Each line on stdin is one event: "break" (CTRL_BREAK_EVENT) or "close" (CTRL_CLOSE_EVENT).
// After a close the system ends the program at the latest after 5 s; so does this helper. The
// program writes to this one's stdout and stderr and reads nothing (NUL); its exit code is
// this one's, 125 when it could not be started.
//
// Wine 8 turns GenerateConsoleCtrlEvent's Ctrl+Break down (ERROR_INVALID_HANDLE) and has no
// console window to close here, hence the thread; and the program is started in this one's
// process group, as Wine passes no Ctrl+Break through CtrlRoutine to a process started in a
// group of its own.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kCannotStart = 125;
// What the system gives a program it ends after a close.
constexpr DWORD kEndedAfterClose = 0xC000013A;  // STATUS_CONTROL_C_EXIT
constexpr DWORD kCloseLimitMs = 5000;

// One argument as the program's C runtime splits its command line again: in quotes, the
// backslashes before a quote (and before the closing quote) doubled, the quote escaped.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

HANDLE Inheritable(HANDLE handle) {
    HANDLE copy = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                      DUPLICATE_SAME_ACCESS);
    return copy;
}

struct Child {
    HANDLE process;
    HANDLE input;  // this helper's stdin
};

// The console's thread for the event, in the program. kernelbase lies at the same address
// in every process.
bool Deliver(HANDLE process, DWORD event) {
    const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
    if (routine == nullptr) {
        return false;
    }
    const HANDLE thread =
        ::CreateRemoteThread(process, nullptr, 0, routine,
                             reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(event)), 0, nullptr);
    if (thread == nullptr) {
        return false;
    }
    ::CloseHandle(thread);
    return true;
}

DWORD WINAPI ForwardLines(LPVOID param) {
    const Child& child = *static_cast<const Child*>(param);
    std::string line;
    char c = 0;
    DWORD got = 0;
    while (::ReadFile(child.input, &c, 1, &got, nullptr) && got == 1) {
        if (c == '\r') {
            continue;
        }
        if (c != '\n') {
            line += c;
            continue;
        }
        const bool close = line == "close";
        if (!close && line != "break") {
            std::fprintf(stderr, "velmora-console-event: no such event: %s\n", line.c_str());
        } else if (!Deliver(child.process, close ? CTRL_CLOSE_EVENT : CTRL_BREAK_EVENT)) {
            std::fprintf(stderr, "velmora-console-event: no thread in the program: error %lu\n",
                         ::GetLastError());
        } else if (close && ::WaitForSingleObject(child.process, kCloseLimitMs) == WAIT_TIMEOUT) {
            std::fputs("velmora-console-event: still running 5 s after the close: ended\n", stderr);
            ::TerminateProcess(child.process, kEndedAfterClose);
        }
        line.clear();
    }
    return 0;
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 2) {
        std::fputs("usage: velmora-console-event PROGRAM [ARGUMENT...]\n", stderr);
        return kCannotStart;
    }
    std::wstring commandLine;
    for (int i = 1; i < argc; ++i) {
        commandLine += (i > 1 ? L" " : L"") + Quoted(argv[i]);
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    STARTUPINFOW start{};
    start.cb = sizeof(start);
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherit, OPEN_EXISTING, 0, nullptr);
    start.hStdOutput = Inheritable(::GetStdHandle(STD_OUTPUT_HANDLE));
    start.hStdError = Inheritable(::GetStdHandle(STD_ERROR_HANDLE));
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &start, &started)) {
        std::fprintf(stderr, "velmora-console-event: cannot start %ls: error %lu\n", argv[1],
                     ::GetLastError());
        return kCannotStart;
    }
    static Child child{started.hProcess, ::GetStdHandle(STD_INPUT_HANDLE)};
    ::CloseHandle(::CreateThread(nullptr, 0, ForwardLines, &child, 0, nullptr));
    ::WaitForSingleObject(started.hProcess, INFINITE);
    DWORD exitCode = kCannotStart;
    ::GetExitCodeProcess(started.hProcess, &exitCode);
    std::fflush(stdout);
    std::fflush(stderr);
    // At once: the thread that reads stdin may be blocked in it.
    ::ExitProcess(exitCode);
}
