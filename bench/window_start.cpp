// Start to first paint, and resident memory, for the program's window beside a window of the
// same standard controls in their places with nothing of the program behind them, held to
// 1.10 and 1.10 times that window's figures of the same run. Every
// figure comes from a fresh process: run without a window to build, this binary starts itself
// again once per sample with the window to build and the CLOCK_MONOTONIC time taken just
// before the start; the child builds that window, waits for its first expose and the paint
// that answers it, then notes the time, reads its VmRSS, prints both on one line and exits.
//
// Two more windows are reported beside them: a bare QWidget and one label alone. The label is
// what any window with text asks of the toolkit (the font configuration, FreeType, HarfBuzz, a
// font file and the code that lays out and draws text), which a bare QWidget does not; the
// controls add what the style draws. The program's window is judged against the controls, as
// a bare QWidget needs none of that.
//
// The program's window is also counted for its paints: it paints once as it opens. A second
// paint before the figures are taken is reported as a failure of its own.
//
// The figures are judged on the window system the environment names (QT_QPA_PLATFORM);
// given --reported, they are only reported, with the platform's name beside them.

#include <spawn.h>
#include <sys/wait.h>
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
#include <utility>
#include <vector>

#include "figure.h"
#include "form/service_session.h"
#include "link/com.h"
#include "link/link.h"
#include "link/precise_timer.h"
#include "support/phone_trace.h"
#include "window/main_form.h"

extern char** environ;

namespace {

using velmora::bench::Median;
using velmora::test::MonotonicNs;

// Fresh processes per window; the median is printed. Enough to steady the figure against
// the first start paying for a cold disk cache and a busy machine's stray milliseconds.
constexpr int kSamples = 15;
constexpr char kChildFlag[] = "--child";
constexpr char kProgramMode[] = "program";
constexpr char kBareMode[] = "bare";
constexpr char kControlsMode[] = "controls";
constexpr char kLabelMode[] = "label";
constexpr char kReportedFlag[] = "--reported";
// The limits, as ratios to the window of the standard controls of the same run.
constexpr double kPaintLimit = 1.10;
constexpr double kMemoryLimit = 1.10;
// The bare window gets the program's size in pixels, so both draw the same area.
constexpr int kBareWidth = 350;
constexpr int kBareHeight = 200;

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

// How long the window is watched for further paints after its first.
constexpr int kSettleMs = 150;

// Waits for the first expose of any window of the process; once the paint that answers it has
// been handled (the toolkit paints and flushes a newly exposed window before it returns to
// the event loop), notes the time and the memory. Then counts the paints of the top-level
// window for a while, prints the figures and leaves the event loop.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(std::int64_t startNs) : m_startNs(startNs) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            ++m_paints;
        }
        if (!m_seen && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window != nullptr && window->isExposed()) {
                m_seen = true;
                QTimer::singleShot(0, this, &FirstPaint::Report);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Report() {
        const std::int64_t paintedNs = MonotonicNs();
        const long rss = ResidentKb();
        QTimer::singleShot(kSettleMs, this, [this, paintedNs, rss] {
            std::printf("%.3f %ld %d\n", (paintedNs - m_startNs) / 1e6, rss, m_paints);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }

    std::int64_t m_startNs = 0;
    int m_paints = 0;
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
    FirstPaint watch(startNs);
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
        if (mode == kLabelMode) {
            (new QLabel(QStringLiteral("Ready"), &window))->move(8, 8);
        }
    }
    // Shown as the program's main shows its window: activated at once, for without a window
    // manager (a bare X server) nobody else would. The activation draws the focused
    // control's focus frame in each window alike.
    window.show();
    window.activateWindow();
    return app.exec();
}

struct Sample {
    double paintedMs = 0;
    long rssKb = 0;
    int paints = 0;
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
        std::sscanf(text.c_str(), "%lf %ld %d", &out.paintedMs, &out.rssKb, &out.paints) != 3) {
        std::fprintf(stderr, "the %s window's process ended without its figures (status %d): %s\n",
                     mode.c_str(), status, text.c_str());
        return false;
    }
    return true;
}

std::string Ratio(double value, double reference) {
    return velmora::bench::Format("%.2fx", value / reference);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0) {
        return RunChild(argc, argv, argv[2], std::stoll(argv[3]));
    }
    const bool reportedOnly = argc == 2 && std::strcmp(argv[1], kReportedFlag) == 0;
    if (argc > 1 && !reportedOnly) {
        std::fprintf(stderr, "usage: %s [%s]\n", argv[0], kReportedFlag);
        return 2;
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const std::string where =
        platform.isEmpty() ? std::string() : " (" + platform.toStdString() + ")";

    // The windows, in the order they are started in each round.
    enum Window { kProgram, kBare, kControls, kLabel, kWindows };
    const std::string modes[kWindows] = {kProgramMode, kBareMode, kControlsMode, kLabelMode};
    std::vector<double> painted[kWindows];
    std::vector<long> rss[kWindows];
    int mostPaints[kWindows] = {};
    // Alternate the windows so that drift of the machine touches them alike.
    for (int i = 0; i < kSamples; ++i) {
        for (int w = 0; w < kWindows; ++w) {
            Sample s;
            if (!RunOnce(modes[w], s)) {
                return 1;
            }
            painted[w].push_back(s.paintedMs);
            rss[w].push_back(s.rssKb);
            mostPaints[w] = std::max(mostPaints[w], s.paints);
        }
    }
    double ms[kWindows];
    double mb[kWindows];
    for (int w = 0; w < kWindows; ++w) {
        ms[w] = Median(painted[w]);
        mb[w] = Median(rss[w]) / 1024.0;
    }
    using velmora::bench::Format;
    using velmora::bench::PrintFigure;
    const auto verdict = [reportedOnly](bool pass) {
        return reportedOnly ? velmora::bench::kReported : velmora::bench::Verdict(pass);
    };
    PrintFigure("start to first paint" + where,
                Format("%s (%.1f ms, controls %.1f ms)", Ratio(ms[kProgram], ms[kControls]).c_str(),
                       ms[kProgram], ms[kControls]),
                Format("< %.2fx the standard controls", kPaintLimit),
                verdict(ms[kProgram] <= kPaintLimit * ms[kControls]));
    PrintFigure("resident memory, painted" + where,
                Format("%s (%.1f MiB, controls %.1f MiB)",
                       Ratio(mb[kProgram], mb[kControls]).c_str(), mb[kProgram], mb[kControls]),
                Format("< %.2fx the standard controls", kMemoryLimit),
                verdict(mb[kProgram] <= kMemoryLimit * mb[kControls]));
    PrintFigure("paints as the window opens" + where,
                Format("%d at most (controls %d)", mostPaints[kProgram], mostPaints[kControls]),
                "no more than the standard controls",
                verdict(mostPaints[kProgram] <= mostPaints[kControls]));
    for (const auto& [w, name] :
         {std::pair{kBare, "bare QWidget"}, std::pair{kControls, "standard controls only"},
          std::pair{kLabel, "one label only"}}) {
        PrintFigure(Format("  %s, paint", name),
                    Format("%s (%.1f ms)", Ratio(ms[w], ms[kBare]).c_str(), ms[w]),
                    "beside the bare QWidget", velmora::bench::kReported);
        PrintFigure(Format("  %s, memory", name),
                    Format("%s (%.1f MiB)", Ratio(mb[w], mb[kBare]).c_str(), mb[w]),
                    "beside the bare QWidget", velmora::bench::kReported);
    }
    PrintFigure("  program beside a bare QWidget",
                Format("paint %s, memory %s", Ratio(ms[kProgram], ms[kBare]).c_str(),
                       Ratio(mb[kProgram], mb[kBare]).c_str()),
                "information", velmora::bench::kReported);
    return 0;
}
