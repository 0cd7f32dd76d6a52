// `velmora read` from a shell against the virtual phone pacing every byte at the real line
// speed: the wall time from just before the process is started to its end (reaped), beside
// the least the line allows, read from the phone's trace: the boot exchange's fixed pauses
// plus the time the bytes from the info request to the quit take on the line, both ways.
// What the program adds on top is its start, its own turn on each exchange, the reopening
// of the port at the new speed and its end.
//
// With VELMORA_WINE_RUN, VELMORA_WINE_PROGRAM and WINEPREFIX set (as for the commands'
// tests; ./scripts/bench sets them when the Windows build is there), velmora.exe is then
// measured the same way under Wine, against the same phone through a COM port of the prefix
// linked to its pseudo-terminal, beside the Linux figure of the same run. Wine spends time
// of its own on every process it starts (its loader, the connection to its server, the
// process's setup there); VELMORA_WINE_BARE names a Windows program that does nothing
// (built with the same compiler), started through the same runner between the reads: its
// median is Wine's own start, and the Windows figure is judged net of it. Where
// VELMORA_WINE_SYSTEM_DLLS names one that only loads the libraries of Windows itself that the
// program imports, what that loading takes under Wine is reported beside it.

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
#include "under_wine.h"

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
// The Windows program under Wine, net of Wine's own process start, beside the Linux one.
constexpr double kWineOverLinuxLimitMs = 20.0;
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

// Runs command (the program and its arguments) with stdout to a file; nothing when it did
// not exit 0.
std::optional<Run> RunOnce(QList<QByteArray> command, const QByteArray& outPath) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outPath.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (QByteArray& part : command) {
        argv.push_back(part.data());
    }
    argv.push_back(nullptr);

    Run run;
    pid_t pid = 0;
    run.startNs = MonotonicNs();
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    int status = 0;
    if (spawned == 0) {
        waitpid(pid, &status, 0);
    }
    run.endNs = MonotonicNs();
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not succeed (spawn %d, status %d)\n", argv[0], spawned,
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

struct Reads {
    std::vector<double> wall;     // start to exit
    std::vector<double> over;     // of it, over the line's least
    std::vector<double> startMs;  // process started to its first probe on the line
    std::vector<double> endMs;    // its quit on the line to the process ended
    // The programs that do nothing, each started after every read.
    std::vector<std::vector<double>> baselineMs;
    std::vector<Least> leasts;
    std::size_t mid = 0;  // the run whose time over the line's least is the median one
};

// kRuns reads by command, each judged on the phone's trace; the baselines, when given, are
// started after each read.
std::optional<Reads> MeasureReads(const QList<QByteArray>& command,
                                  const QList<QList<QByteArray>>& baselines,
                                  const QString& tracePath, const QByteArray& outPath) {
    Reads reads;
    reads.baselineMs.resize(baselines.size());
    QString error;
    for (int i = 0; i < kRuns; ++i) {
        const std::optional<Run> run = RunOnce(command, outPath);
        if (!run) {
            return std::nullopt;
        }
        if (run->out != QLatin1String(kStoredContrast)) {
            std::fprintf(stderr, "velmora read printed \"%s\", not %s\n", qPrintable(run->out),
                         kStoredContrast);
            return std::nullopt;
        }
        // The phone traces the quit as it arrives, which may be after the program has gone.
        std::optional<Least> least;
        for (int waited = 0; !least && waited < kTraceSettleMs; waited += kTraceLookMs) {
            const std::optional<PhoneTrace> trace = velmora::test::ReadPhoneTrace(tracePath, error);
            if (!trace) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return std::nullopt;
            }
            least = LeastFor(*trace, RunRequests(*trace, *run));
            if (!least) {
                QThread::msleep(kTraceLookMs);
            }
        }
        if (!least) {
            PrintFigure("velmora read, start to exit", "not in the trace", "", Verdict(false));
            return std::nullopt;
        }
        const double ms = (run->endNs - run->startNs) / kNsPerMs;
        reads.wall.push_back(ms);
        reads.over.push_back(ms - least->Total());
        reads.leasts.push_back(*least);
        reads.startMs.push_back((least->firstProbeNs - run->startNs) / kNsPerMs);
        reads.endMs.push_back((run->endNs - least->quitNs) / kNsPerMs);
        for (qsizetype b = 0; b < baselines.size(); ++b) {
            const std::optional<Run> nothing = RunOnce(baselines[b], outPath);
            if (!nothing) {
                return std::nullopt;
            }
            reads.baselineMs[b].push_back((nothing->endNs - nothing->startNs) / kNsPerMs);
        }
    }
    std::vector<std::size_t> order(reads.over.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return reads.over[a] < reads.over[b]; });
    reads.mid = order[order.size() / 2];
    return reads;
}

void PrintReads(const char* name, const Reads& reads) {
    const Least& least = reads.leasts[reads.mid];
    const double overMs = reads.over[reads.mid];
    const double worst = *std::max_element(reads.over.begin(), reads.over.end());
    PrintFigure(name,
                Format("%.2f ms (%+.2f ms, worst %+.2f)", reads.wall[reads.mid], overMs, worst),
                Format("%.0f ms pauses + %.2f ms line = %.2f, < +%.0f ms (median of %d)",
                       least.pausesMs, least.lineMs, least.Total(), kOverLimitMs, kRuns),
                Verdict(overMs >= 0 && overMs < kOverLimitMs));
    // Where the time over the line's least goes, in the same run.
    PrintFigure("  of it: start to first probe", Format("%.2f ms", reads.startMs[reads.mid]),
                "reported (process start, port opened)", velmora::bench::kReported);
    PrintFigure("  of it: quit sent to exit", Format("%.2f ms", reads.endMs[reads.mid]),
                "reported (port closed, process ended)", velmora::bench::kReported);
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
    if (!dir.isValid()) {
        return 1;
    }
    const QByteArray outPath = dir.filePath(QStringLiteral("out.txt")).toLocal8Bit();
    // A phone of its own for each program, with its own trace and store: the Windows program
    // under Wine does not find the pseudo-terminal as the Linux one leaves it.
    const auto startPhone = [&](velmora::bench::PhoneProcess& phone, const QString& tracePath,
                                const QString& name) {
        QString error;
        if (!phone.Start(phoneProgram,
                         velmora::bench::PacedOptions(
                             tracePath, dir.filePath(name + QStringLiteral("-blocks.txt"))),
                         error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        return true;
    };
    const QString tracePath = dir.filePath(QStringLiteral("trace.txt"));
    velmora::bench::PhoneProcess phone;
    if (!startPhone(phone, tracePath, QStringLiteral("linux"))) {
        return 1;
    }

    // The Linux program, then (when given) the Windows one under Wine.
    const std::optional<Reads> linux = MeasureReads(
        {program, "read", "-q", "--port", phone.Device().toLocal8Bit()}, {}, tracePath, outPath);
    phone.Stop();
    if (!linux) {
        return 1;
    }
    PrintReads("velmora read, start to exit", *linux);
    const std::optional<velmora::cli::WineProgram> wine =
        velmora::cli::WineProgramFromEnvironment();
    if (!wine) {
        return 0;
    }
    const QString wineTracePath = dir.filePath(QStringLiteral("wine-trace.txt"));
    velmora::bench::PhoneProcess winePhone;
    if (!startPhone(winePhone, wineTracePath, QStringLiteral("wine"))) {
        return 1;
    }
    const velmora::cli::WineComLink com(wine->dosDevices, winePhone.Device());
    if (com.Name().isEmpty()) {
        std::fprintf(stderr, "no COM port of the Wine prefix was free for the phone\n");
        return 1;
    }
    const QByteArray runner = wine->runner.toLocal8Bit();
    const QByteArray bare = qgetenv("VELMORA_WINE_BARE");
    const QByteArray systemDlls = qgetenv("VELMORA_WINE_SYSTEM_DLLS");
    QList<QList<QByteArray>> baselines;
    if (!bare.isEmpty()) {
        baselines.append({runner, bare});
        if (!systemDlls.isEmpty()) {
            baselines.append({runner, systemDlls});
        }
    }
    const std::optional<Reads> windows = MeasureReads(
        {runner, wine->program.toLocal8Bit(), "read", "-q", "--port", com.Name().toLocal8Bit()},
        baselines, wineTracePath, outPath);
    winePhone.Stop();
    if (!windows) {
        return 1;
    }
    const Reads& w = *windows;
    const double linuxMs = linux->wall[linux->mid];
    PrintFigure("velmora.exe read under Wine",
                Format("%.2f ms (%+.2f ms)", w.wall[w.mid], w.over[w.mid]),
                Format("reported, raw (Linux: %.2f ms)", linuxMs), velmora::bench::kReported);
    if (w.baselineMs.empty()) {
        PrintFigure("  net of Wine's process start", "not measured", "VELMORA_WINE_BARE unset",
                    velmora::bench::kReported);
        return 0;
    }
    const double bareMs = velmora::bench::Median(w.baselineMs.front());
    const double netMs = w.wall[w.mid] - bareMs;
    PrintFigure("  of it: Wine's own process start", Format("%.2f ms", bareMs),
                Format("reported (a program that does nothing, median of %d)", kRuns),
                velmora::bench::kReported);
    PrintFigure("  net of Wine's process start",
                Format("%.2f ms (%+.2f ms over Linux)", netMs, netMs - linuxMs),
                Format("Linux %.2f ms + %.0f ms", linuxMs, kWineOverLinuxLimitMs),
                Verdict(netMs < linuxMs + kWineOverLinuxLimitMs));
    PrintFigure("  of it: start to first probe", Format("%.2f ms", w.startMs[w.mid]),
                Format("reported (Linux %.2f ms)", linux->startMs[linux->mid]),
                velmora::bench::kReported);
    if (w.baselineMs.size() > 1) {
        PrintFigure("    of that: Windows' own libraries",
                    Format("%.2f ms", velmora::bench::Median(w.baselineMs[1]) - bareMs),
                    "reported (loaded anew by Wine in every process)", velmora::bench::kReported);
    }
    PrintFigure("  of it: quit sent to exit", Format("%.2f ms", w.endMs[w.mid]),
                Format("reported (Linux %.2f ms)", linux->endMs[linux->mid]),
                velmora::bench::kReported);
    return 0;
}
