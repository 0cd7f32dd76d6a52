// A failing open of a port that does not exist, `velmora read --port /dev/nonexistent`, from
// the start of the process to its end, beside a bare Qt program that opens the same port
// with QSerialPort and ends: held to 1.3 times it. The program's share is its start, its
// command line and its message, which names the ports present. Every figure comes from a
// fresh process; the two alternate, and the medians are compared.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSerialPort>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "figure.h"
#include "support/phone_trace.h"

extern char** environ;

namespace {

using velmora::bench::Median;
using velmora::test::MonotonicNs;

// Fresh processes of each, alternated; the median is compared. Each takes some 15 ms.
constexpr int kSamples = 41;
constexpr double kLimit = 1.3;
constexpr char kMissingPort[] = "/dev/nonexistent";
constexpr char kBareFlag[] = "--bare";
// What the program ends with when the port cannot be opened.
constexpr int kCannotOpenExit = 74;

// The bare program: the toolkit's core, one serial port, its open, its end.
int RunBare() {
    int argc = 1;
    char name[] = "bare";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QSerialPort port(QString::fromLatin1(kMissingPort));
    if (port.open(QIODevice::ReadWrite)) {
        return 0;
    }
    std::fprintf(stderr, "%s\n", port.errorString().toLocal8Bit().constData());
    return 1;
}

// Runs the program once with its output to /dev/null; the wall time in ms, or a negative
// number when it did not end as expected.
double TimeOnce(std::vector<std::string> args, int expectedExit) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const std::int64_t start = MonotonicNs();
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    int status = 0;
    if (spawned == 0) {
        waitpid(pid, &status, 0);
    }
    const std::int64_t end = MonotonicNs();
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != expectedExit) {
        std::fprintf(stderr, "%s ended with status %d, not %d\n", argv[0],
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1, expectedExit);
        return -1;
    }
    return (end - start) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kBareFlag) == 0) {
        return RunBare();
    }
    // bench_failing_open [VELMORA]
    const std::string program = argc > 1 ? argv[1] : VELMORA_PROGRAM_PATH;
    // As on a bench over SSH: no display at all.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        unsetenv(name);
    }
    std::vector<double> velmora;
    std::vector<double> bare;
    for (int i = 0; i < kSamples; ++i) {
        const double v = TimeOnce({program, "read", "--port", kMissingPort}, kCannotOpenExit);
        const double b = TimeOnce({"/proc/self/exe", kBareFlag}, 1);
        if (v < 0 || b < 0) {
            return 1;
        }
        velmora.push_back(v);
        bare.push_back(b);
    }
    const double v = Median(velmora);
    const double b = Median(bare);
    using velmora::bench::Format;
    velmora::bench::PrintFigure(
        "failing open of a missing port", Format("%.2fx (%.1f ms, bare %.1f ms)", v / b, v, b),
        Format("< %.2fx a bare Qt serial open", kLimit), velmora::bench::Verdict(v <= kLimit * b));
    return 0;
}
