// How much of the machine a wait for a silent phone takes: the wait must last its
// interval and leave the CPU at rest, since the event loop sleeps until the timer. And how
// long the close of a port takes when the far end reads nothing: the bytes still queued
// are given a bounded time to reach the line, and the window must not hang longer.

#include <pty.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "figure.h"
#include "link/com.h"
#include "link/link.h"
#include "link/precise_timer.h"
#include "link/requests.h"

namespace {

constexpr int kIntervalMs = 1000;  // the info check's wait
constexpr int kMinBytes = 5;
constexpr int kRounds = 3;
constexpr double kCpuLimitPercent = 2.0;
// More than the line and the pseudo-terminal can hold, so the close finds bytes queued.
constexpr int kStuckBytes = 1 << 20;
constexpr double kDrainBoundMs = 2000;  // what the close gives a stuck line
constexpr double kCloseLimitMs = 3000;  // that, and room for a busy machine

double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);

    velmora::Com com;
    velmora::PreciseTimer timer;
    velmora::Link link(com, timer);
    com.CommPort(QString::fromLocal8Bit(name));
    com.Settings(QStringLiteral("57600,n,8,1"));
    if (!com.PortOpen(true)) {
        std::fprintf(stderr, "%s\n", qPrintable(com.OpenError()));
        return 1;
    }

    double wallTotal = 0;
    double cpuTotal = 0;
    for (int i = 0; i < kRounds; ++i) {
        link.Arm();
        com.Output(velmora::InfoQuery());
        QElapsedTimer wall;
        const double cpu0 = CpuMs();
        wall.start();
        // Runs the event loop until the wait is over; at the top of the program it is the
        // only loop running.
        QCoro::waitFor(link.AwaitReply(kIntervalMs, kMinBytes));
        wallTotal += wall.nsecsElapsed() / 1e6;
        cpuTotal += CpuMs() - cpu0;
    }
    const double wallMs = wallTotal / kRounds;
    const double cpuMs = cpuTotal / kRounds;
    const double percent = 100.0 * cpuMs / wallMs;
    using velmora::bench::Format;
    velmora::bench::PrintFigure(
        "CPU while a silent phone is awaited",
        Format("%.3f %% (%.2f ms in %.0f)", percent, cpuMs, wallMs),
        Format("< %.0f %% of the wall time; wait >= %d ms", kCpuLimitPercent, kIntervalMs),
        velmora::bench::Verdict(percent < kCpuLimitPercent && wallMs >= kIntervalMs));

    // The far end (master) never reads: the write cannot drain.
    com.Output(velmora::ByteString(kStuckBytes, '\0'));
    QElapsedTimer closing;
    closing.start();
    com.PortOpen(false);
    const double closeMs = closing.nsecsElapsed() / 1e6;
    velmora::bench::PrintFigure(
        "Close with the far end reading nothing", Format("%.0f ms", closeMs),
        Format("<= %.0f ms (the drain's bound, %.0f ms)", kCloseLimitMs, kDrainBoundMs),
        velmora::bench::Verdict(closeMs <= kCloseLimitMs));
    close(master);
    close(slave);
    return 0;
}
