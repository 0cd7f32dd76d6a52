// `velmora read` from a shell against the virtual phone pacing every byte at the real line
// speed: the wall time from just before the process is started to its end (reaped), beside
// the least the line allows, read from the phone's trace: the boot exchange's fixed pauses
// plus the time the bytes from the info request to the quit take on the line, both ways.
// What the program adds on top is its start, its own turn on each exchange, the reopening
// of the port at the new speed and its end.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "figure.h"
#include "phone_process.h"
#include "sent_requests.h"

extern char** environ;

namespace {

using velmora::bench::Format;
using velmora::bench::IsInfoRequest;
using velmora::bench::IsProbe;
using velmora::bench::IsQuitRequest;
using velmora::bench::kBootPauseMs;
using velmora::bench::kNsPerMs;
using velmora::bench::PhoneTrace;
using velmora::bench::PrintFigure;
using velmora::bench::Request;
using velmora::bench::Verdict;
using velmora::test::MonotonicNs;

constexpr double kOverLimitMs = 15.0;
constexpr int kRuns = 7;
// The phone's block when it starts without a store file begins with the contrast 20 (hex).
constexpr char kStoredContrast[] = "32";

// How long the phone may take to trace the end of a run after the program has ended.
constexpr int kTraceSettleMs = 2000;
constexpr int kTraceLookMs = 5;

struct Run {
    std::int64_t startNs = 0;
    std::int64_t endNs = 0;
    QString out;
};

// Runs `velmora read -q --port DEVICE` with stdout to a file; nothing when it did not exit 0.
std::optional<Run> ReadOnce(const QByteArray& program, const QByteArray& device,
                            const QByteArray& outPath) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outPath.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QByteArray read = "read";
    QByteArray quiet = "-q";
    QByteArray port = "--port";
    QByteArray dev = device;
    QByteArray prog = program;
    char* argv[] = {prog.data(), read.data(), quiet.data(), port.data(), dev.data(), nullptr};

    Run run;
    pid_t pid = 0;
    run.startNs = MonotonicNs();
    const int spawned = posix_spawn(&pid, program.constData(), &files, nullptr, argv, environ);
    int status = 0;
    if (spawned == 0) {
        waitpid(pid, &status, 0);
    }
    run.endNs = MonotonicNs();
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "velmora read did not succeed (spawn %d, status %d)\n", spawned,
                     status);
        return std::nullopt;
    }
    QFile out(QString::fromLocal8Bit(outPath));
    if (out.open(QIODevice::ReadOnly)) {
        run.out = QString::fromLocal8Bit(out.readAll()).trimmed();
    }
    return run;
}

// The requests of one run: from its start on, up to its quit request.
std::vector<Request> RunRequests(const PhoneTrace& trace, const Run& run) {
    PhoneTrace mine;
    for (const velmora::test::TraceEvent& e : trace) {
        if (e.ns >= run.startNs) {
            mine.push_back(e);
        }
    }
    return velmora::bench::SplitRequests(mine);
}

bool EndsWithQuit(const std::vector<Request>& requests) {
    return !requests.empty() && IsQuitRequest(requests.back());
}

struct Least {
    double pausesMs = 0;
    double lineMs = 0;
    std::int64_t firstProbeNs = 0;  // the first probe put on the line
    std::int64_t quitNs = 0;        // the quit request put on the line
    double Total() const { return pausesMs + lineMs; }
};

std::optional<Least> LeastFor(const PhoneTrace& trace, const std::vector<Request>& requests) {
    const auto info = std::find_if(requests.begin(), requests.end(), IsInfoRequest);
    if (info == requests.end() || !EndsWithQuit(requests)) {
        return std::nullopt;
    }
    const auto probes = std::count_if(requests.begin(), info, IsProbe);
    Least least;
    least.pausesMs = static_cast<double>(probes + 1) * kBootPauseMs;
    least.lineMs =
        velmora::bench::LineTimeNs(trace, info->firstNs, requests.back().lastNs) / kNsPerMs;
    least.firstProbeNs = requests.front().WrittenNs();
    least.quitNs = requests.back().WrittenNs();
    return least;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // bench_cli_read [VELMORA [PHONE]]
    const QByteArray program = argc > 1 ? QByteArray(argv[1]) : QByteArray(VELMORA_PROGRAM_PATH);
    const QString phoneProgram =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(VELMORA_PHONE_PATH);
    // As on a bench over SSH: no display at all.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        unsetenv(name);
    }

    QTemporaryDir dir;
    const QString tracePath = dir.filePath(QStringLiteral("trace.txt"));
    const QByteArray outPath = dir.filePath(QStringLiteral("out.txt")).toLocal8Bit();
    velmora::bench::PhoneProcess phone;
    QString error;
    if (!dir.isValid() || !phone.Start(phoneProgram,
                                       velmora::bench::PacedOptions(
                                           tracePath, dir.filePath(QStringLiteral("blocks.txt"))),
                                       error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    std::vector<double> wall;
    std::vector<double> over;
    std::vector<double> startMs;  // process started to its first probe on the line
    std::vector<double> endMs;    // its quit on the line to the process ended
    std::vector<Least> leasts;
    for (int i = 0; i < kRuns; ++i) {
        const std::optional<Run> run = ReadOnce(program, phone.Device().toLocal8Bit(), outPath);
        if (!run) {
            return 1;
        }
        if (run->out != QLatin1String(kStoredContrast)) {
            std::fprintf(stderr, "velmora read printed \"%s\", not %s\n", qPrintable(run->out),
                         kStoredContrast);
            return 1;
        }
        // The phone traces the quit as it arrives, which may be after the program has gone.
        std::optional<Least> least;
        for (int waited = 0; !least && waited < kTraceSettleMs; waited += kTraceLookMs) {
            const std::optional<PhoneTrace> trace = velmora::test::ReadPhoneTrace(tracePath, error);
            if (!trace) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            least = LeastFor(*trace, RunRequests(*trace, *run));
            if (!least) {
                QThread::msleep(kTraceLookMs);
            }
        }
        if (!least) {
            PrintFigure("velmora read, start to exit", "not in the trace", "", Verdict(false));
            return 1;
        }
        const double ms = (run->endNs - run->startNs) / kNsPerMs;
        wall.push_back(ms);
        over.push_back(ms - least->Total());
        leasts.push_back(*least);
        startMs.push_back((least->firstProbeNs - run->startNs) / kNsPerMs);
        endMs.push_back((run->endNs - least->quitNs) / kNsPerMs);
    }
    phone.Stop();

    // The run whose time over the line's least is the median one.
    std::vector<std::size_t> order(over.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return over[a] < over[b]; });
    const std::size_t mid = order[order.size() / 2];
    const Least& least = leasts[mid];
    const double worst = *std::max_element(over.begin(), over.end());
    PrintFigure("velmora read, start to exit",
                Format("%.2f ms (%+.2f ms, worst %+.2f)", wall[mid], over[mid], worst),
                Format("%.0f ms pauses + %.2f ms line = %.2f, < +%.0f ms (median of %d)",
                       least.pausesMs, least.lineMs, least.Total(), kOverLimitMs, kRuns),
                Verdict(over[mid] >= 0 && over[mid] < kOverLimitMs));
    // Where the time over the line's least goes, in the same run.
    PrintFigure("  of it: start to first probe", Format("%.2f ms", startMs[mid]),
                "reported (process start, port opened)", velmora::bench::kReported);
    PrintFigure("  of it: quit sent to exit", Format("%.2f ms", endMs[mid]),
                "reported (port closed, process ended)", velmora::bench::kReported);
    return 0;
}
