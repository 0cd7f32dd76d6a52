// Start to window shown, and resident memory, for the program's window beside a bare Qt
// window of the same toolkit, held to 1.3 and 1.15 times the bare window's figures. Every
// figure comes from a fresh process: run without arguments, this binary starts itself again
// once per sample with the window to build and the CLOCK_MONOTONIC time taken just before
// the start; the child builds that window, notes the time of its first expose, lets it
// paint once, reads its VmRSS, prints both figures on one line and exits.
//
// A third window, the program's standard controls in their places with nothing of the
// program behind them, is reported beside the two: what the toolkit itself asks for a window
// with text (the font configuration, the first glyphs, the style's pictures).

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "figure.h"
#include "link/com.h"
#include "link/link.h"
#include "link/precise_timer.h"
#include "session/service_session.h"
#include "window/main_form.h"

extern char** environ;

namespace {

// Fresh processes per window; the median is printed. Enough to steady the figure against
// the first start paying for a cold disk cache and a busy machine's stray milliseconds.
constexpr int kSamples = 15;
constexpr char kChildFlag[] = "--child";
constexpr char kProgramMode[] = "program";
constexpr char kBareMode[] = "bare";
constexpr char kControlsMode[] = "controls";
// The limits, as ratios to the bare window of the same run.
constexpr double kShownLimit = 1.3;
constexpr double kMemoryLimit = 1.15;
// The bare window gets the program's size in pixels, so both draw the same area.
constexpr int kBareWidth = 350;
constexpr int kBareHeight = 200;

std::int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Resident memory of this process in kB, from /proc/self/status.
long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// Notes the first expose of any window of the process, then, once the paint that
// follows it has been handled, prints the figures and leaves the event loop.
class FirstExpose final : public QObject {
public:
    explicit FirstExpose(std::int64_t startNs) : m_startNs(startNs) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window != nullptr && window->isExposed()) {
                m_seen = true;
                const std::int64_t shownNs = MonotonicNs();
                QTimer::singleShot(0, [this, shownNs] { Report(shownNs); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Report(std::int64_t shownNs) {
        std::printf("%.3f %ld\n", (shownNs - m_startNs) / 1e6, ResidentKb());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    std::int64_t m_startNs = 0;
    bool m_seen = false;
};

// The program's kinds of control where the program has them, in the toolkit's default font,
// without the program: no session, no port list, no fonts of its own, no icon.
void BuildStandardControls(QWidget& window) {
    window.setFixedSize(kBareWidth - 13, kBareHeight - 8);
    auto* frame = new QGroupBox(&window);
    frame->setGeometry(16, 8, 305, 145);
    new QLabel(QStringLiteral("Port:"), frame);
    auto* combo = new QComboBox(frame);
    combo->addItems({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                     QStringLiteral("COM4")});
    combo->setGeometry(40, 24, 57, 21);
    (new QPushButton(QStringLiteral("Init"), frame))->setGeometry(112, 24, 81, 25);
    (new QPushButton(QStringLiteral("Read contrast"), frame))->setGeometry(208, 24, 81, 25);
    (new QLabel(QStringLiteral("Display contrast value:"), frame))->setGeometry(16, 64, 113, 17);
    (new QLineEdit(frame))->setGeometry(128, 64, 65, 26);
    (new QPushButton(QStringLiteral("Write contrast"), frame))->setGeometry(208, 64, 81, 25);
    (new QLabel(QStringLiteral("(0 - 63)"), frame))->setGeometry(16, 80, 113, 17);
    auto* slider = new QSlider(Qt::Horizontal, frame);
    slider->setGeometry(8, 104, 289, 33);
    slider->setTickPosition(QSlider::TicksBelow);
    (new QLabel(QStringLiteral("Velmora phone service"), &window))->setGeometry(208, 160, 129, 17);
    auto* bar = new QStatusBar(&window);
    bar->setGeometry(0, 173, 337, 19);
    bar->addWidget(new QLabel(QStringLiteral("Ready")));
}

int RunChild(int argc, char** argv, const std::string& mode, std::int64_t startNs) {
    QApplication app(argc, argv);
    FirstExpose watch(startNs);
    app.installEventFilter(&watch);
    if (mode == kProgramMode) {
        // Built as the program's main builds it.
        QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
        QApplication::setQuitOnLastWindowClosed(false);
        velmora::Com com;
        velmora::PreciseTimer timer;
        velmora::Link link(com, timer);
        velmora::MainForm form;
        velmora::ServiceSession session(form, link);
        form.Attach(session);
        session.Form_Load();
        form.show();
        form.activateWindow();
        return app.exec();
    }
    QWidget window;
    if (mode == kControlsMode) {
        BuildStandardControls(window);
    } else {
        window.resize(kBareWidth, kBareHeight);
    }
    window.show();
    return app.exec();
}

struct Sample {
    double shownMs = 0;
    long rssKb = 0;
};

// Starts this binary again for one window and reads the line it prints.
bool RunOnce(const std::string& mode, Sample& out) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

    const std::string self = "/proc/self/exe";
    const std::int64_t startNs = MonotonicNs();
    const std::string start = std::to_string(startNs);
    std::vector<char*> args = {const_cast<char*>(self.c_str()), const_cast<char*>(kChildFlag),
                               const_cast<char*>(mode.c_str()), const_cast<char*>(start.c_str()),
                               nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", self.c_str(), std::strerror(rc));
        close(pipeFds[0]);
        return false;
    }
    std::string text;
    char buf[256];
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) {
        text.append(buf, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(text.c_str(), "%lf %ld", &out.shownMs, &out.rssKb) != 2) {
        std::fprintf(stderr, "the %s window's process ended without its figures (status %d): %s\n",
                     mode.c_str(), status, text.c_str());
        return false;
    }
    return true;
}

template <typename T>
T Median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string Ratio(double value, double reference) {
    return velmora::bench::Format("%.2fx", value / reference);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0) {
        return RunChild(argc, argv, argv[2], std::stoll(argv[3]));
    }
    constexpr int kModes = 3;
    const std::string modes[kModes] = {kProgramMode, kBareMode, kControlsMode};
    std::vector<double> shown[kModes];
    std::vector<long> rss[kModes];
    // Alternate the windows so that drift of the machine touches them alike.
    for (int i = 0; i < kSamples; ++i) {
        for (int m = 0; m < kModes; ++m) {
            Sample s;
            if (!RunOnce(modes[m], s)) {
                return 1;
            }
            shown[m].push_back(s.shownMs);
            rss[m].push_back(s.rssKb);
        }
    }
    const double programMs = Median(shown[0]);
    const double bareMs = Median(shown[1]);
    const double controlsMs = Median(shown[2]);
    const double programMb = Median(rss[0]) / 1024.0;
    const double bareMb = Median(rss[1]) / 1024.0;
    const double controlsMb = Median(rss[2]) / 1024.0;
    using velmora::bench::Format;
    using velmora::bench::PrintFigure;
    using velmora::bench::Verdict;
    PrintFigure(
        "start to window shown",
        Format("%s (%.1f ms, bare %.1f ms)", Ratio(programMs, bareMs).c_str(), programMs, bareMs),
        Format("< %.2fx a bare QWidget", kShownLimit), Verdict(programMs <= kShownLimit * bareMs));
    PrintFigure(
        "resident memory, window shown",
        Format("%s (%.1f MiB, bare %.1f MiB)", Ratio(programMb, bareMb).c_str(), programMb, bareMb),
        Format("< %.2fx a bare QWidget", kMemoryLimit),
        Verdict(programMb <= kMemoryLimit * bareMb));
    PrintFigure("  standard controls only, shown",
                Format("%s (%.1f ms)", Ratio(controlsMs, bareMs).c_str(), controlsMs),
                "beside the bare QWidget", velmora::bench::kReported);
    PrintFigure("  standard controls only, memory",
                Format("%s (%.1f MiB)", Ratio(controlsMb, bareMb).c_str(), controlsMb),
                "beside the bare QWidget", velmora::bench::kReported);
    return 0;
}
