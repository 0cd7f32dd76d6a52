// `velmora adjust` in a terminal of its own (a pseudo-terminal this benchmark holds the other
// side of) against the virtual phone pacing every byte at the real line speed: a key press
// written into the terminal (CLOCK_MONOTONIC just before) to its SetContrastQuery having
// arrived whole at the phone, read from the phone's trace. The keys come one at a time, each
// after the exchange before it is over, as a person presses them.

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "figure.h"
#include "phone_process.h"
#include "sent_requests.h"

namespace {

using velmora::bench::Format;
using velmora::bench::KeyPress;
using velmora::bench::KeyToCommandMs;
using velmora::bench::kNsPerMs;
using velmora::bench::Median;
using velmora::bench::PhoneTrace;
using velmora::bench::PrintFigure;
using velmora::bench::Request;
using velmora::bench::Verdict;
using velmora::test::MonotonicNs;

constexpr double kKeyLimitMs = 5.0;
constexpr int kKeys = 21;
// The phone's block when it starts without a store file begins with the contrast 32.
constexpr int kStoredContrast = 32;
// The terminal the program draws on.
constexpr unsigned short kColumns = 80;
constexpr unsigned short kRows = 24;
// How long the boot and the read may take before the run counts as hung.
constexpr int kScreenDeadlineMs = 20000;
// A key after the one before it has had its exchange: the live command and its answer take
// well under a millisecond on the paced line.
constexpr int kBetweenKeysMs = 30;
constexpr int kExitDeadlineMs = 10000;

constexpr char kRight[] = "\033[C";
constexpr char kLeft[] = "\033[D";
// The bar of the value read: the screen is up.
constexpr char kScreenUp[] = "] 63";

// Reads what the program draws until text has come; false at the deadline or its end.
bool ReadUntil(int master, const QByteArray& text, int deadlineMs) {
    QByteArray seen;
    const std::int64_t end = MonotonicNs() + static_cast<std::int64_t>(deadlineMs * kNsPerMs);
    while (!seen.contains(text)) {
        const int left = static_cast<int>((end - MonotonicNs()) / kNsPerMs);
        pollfd p{master, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, left) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        seen.append(buffer, n);
    }
    return true;
}

// Takes in what the program draws, so that its writes never wait on a full terminal.
void Drain(int master) {
    char buffer[4096];
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && ::read(master, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // bench_adjust [VELMORA [PHONE]]
    const QByteArray program = argc > 1 ? QByteArray(argv[1]) : QByteArray(VELMORA_PROGRAM_PATH);
    const QString phoneProgram =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(VELMORA_PHONE_PATH);

    QTemporaryDir dir;
    const QString tracePath = dir.filePath(QStringLiteral("trace.txt"));
    velmora::bench::PhoneProcess phone;
    QString error;
    if (!dir.isValid() || !phone.Start(phoneProgram,
                                       velmora::bench::PacedOptions(
                                           tracePath, dir.filePath(QStringLiteral("blocks.txt"))),
                                       error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    winsize size{kRows, kColumns, 0, 0};
    int master = -1;
    const QByteArray device = phone.Device().toLocal8Bit();
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (pid == 0) {
        // As on a bench over SSH: a terminal, no display.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            ::unsetenv(name);
        }
        ::setenv("TERM", "xterm", 1);
        ::execl(program.constData(), program.constData(), "adjust", "-q", "--port",
                device.constData(), static_cast<char*>(nullptr));
        std::perror("exec");
        ::_exit(127);
    }
    if (!ReadUntil(master, kScreenUp, kScreenDeadlineMs)) {
        std::fprintf(stderr, "velmora adjust did not show its screen\n");
        ::kill(pid, SIGKILL);
        return 1;
    }

    std::vector<KeyPress> keys;
    int value = kStoredContrast;
    for (int i = 0; i < kKeys; ++i) {
        const bool right = i % 2 == 0;
        value += right ? 1 : -1;
        Drain(master);
        const std::int64_t ns = MonotonicNs();
        if (::write(master, right ? kRight : kLeft, sizeof kRight - 1) != sizeof kRight - 1) {
            std::perror("write");
            return 1;
        }
        keys.push_back({ns, value});
        QThread::msleep(kBetweenKeysMs);
    }
    Drain(master);
    // q, and y to the question about the value not written.
    [[maybe_unused]] const ssize_t quit = ::write(master, "qy", 2);
    // The terminal's other side reads nothing more once the program has ended and closed it.
    const std::int64_t end = MonotonicNs() + static_cast<std::int64_t>(kExitDeadlineMs * kNsPerMs);
    for (;;) {
        const int left = static_cast<int>((end - MonotonicNs()) / kNsPerMs);
        pollfd p{master, POLLIN, 0};
        char buffer[4096];
        if (left <= 0 || ::poll(&p, 1, left) <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        if (::read(master, buffer, sizeof buffer) <= 0) {
            break;
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    phone.Stop();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "velmora adjust did not end well (status %d)\n", status);
        return 1;
    }

    const std::optional<PhoneTrace> trace = velmora::test::ReadPhoneTrace(tracePath, error);
    if (!trace) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const std::vector<Request> requests = velmora::bench::SplitRequests(*trace);
    const std::vector<double> ms = KeyToCommandMs(requests, keys);
    if (ms.size() != keys.size()) {
        PrintFigure("adjust: key press to its command",
                    Format("%zu of %zu found", ms.size(), keys.size()),
                    "every key's command in the trace", Verdict(false));
        return 0;
    }
    const double median = Median(ms);
    const double worst = *std::max_element(ms.begin(), ms.end());
    PrintFigure("adjust: key press to its command",
                Format("median %.3f ms, worst %.3f", median, worst),
                Format("< %.0f ms (median of %zu keys)", kKeyLimitMs, ms.size()),
                Verdict(median < kKeyLimitMs));
    return 0;
}
