// A whole session with the program's own window against the virtual phone, the phone
// pacing every byte at the real line speed, and three figures read from the phone's trace:
//
// - boot to the first live command: from the first probe going on the line to the first
//   SetContrastQuery having arrived, against the boot exchange's fixed pauses plus the
//   time the bytes after them take on the line. The exchanges after the pauses follow one
//   another, each byte after the one before it, so nothing can be quicker; what the
//   program adds on top is its own time.
// - turnaround: the last reply byte handed to the program, to the next request of the
//   same block read or write put on the line.
// - keystroke to command: a key in the contrast box (CLOCK_MONOTONIC just before it) to
//   its SetContrastQuery having arrived whole at the phone.
//
// The window runs in this process (offscreen), with the real serial control and timer;
// clicks and keys go in through QTest, as a user's would.

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "figure.h"
#include "form/service_session.h"
#include "link/com.h"
#include "link/link.h"
#include "link/precise_timer.h"
#include "link/requests.h"
#include "phone_process.h"
#include "sent_requests.h"
#include "window/main_form.h"

namespace {

using velmora::ByteString;
using velmora::bench::Format;
using velmora::bench::IsInfoRequest;
using velmora::bench::IsLiveCommand;
using velmora::bench::IsProbe;
using velmora::bench::kBootPauseMs;
using velmora::bench::kCommandAt;
using velmora::bench::KeyPress;
using velmora::bench::KeyToCommandMs;
using velmora::bench::kNsPerMs;
using velmora::bench::Median;
using velmora::bench::PrintFigure;
using velmora::bench::Request;
using velmora::bench::Verdict;
using velmora::test::MonotonicNs;

constexpr double kBootOverheadLimitMs = 10.0;
constexpr double kTurnaroundLimitMs = 1.0;
constexpr double kKeystrokeLimitMs = 5.0;

// The block the phone holds: large enough for many chunk exchanges per read and write
// (10 chunks of 30 to read it, 15 of 20 to write it), its first byte the contrast.
constexpr int kBlockSize = 300;
constexpr int kStoredContrast = 32;
constexpr int kKeystrokes = 21;
constexpr int kWrites = 3;
constexpr int kReads = 2;

constexpr char kReady[] = "Service mode ready.";

// The longest a click's or a key's work may take before the run counts as hung: a write of
// the block at the paced line speed takes well under a second.
constexpr int kSettleDeadlineMs = 60000;

bool WriteStore(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return false;
    }
    ByteString data(1, static_cast<char>(kStoredContrast));
    for (int i = 1; i < kBlockSize; ++i) {
        data.append(static_cast<char>(i * 7));
    }
    const QString line = QStringLiteral("block %1 attr 00 data %2\n")
                             .arg(velmora::kContrastBlock)
                             .arg(velmora::HexBytes(data));
    return file.write(line.toLatin1()) > 0;
}

// The block requests as they go on the line: their kind, then their command byte after the
// header, one code for low block numbers and one for high ones.
constexpr std::uint8_t kBlockKind = 0x14;
struct BlockCodes {
    std::uint8_t low;
    std::uint8_t high;
};
constexpr BlockCodes kReadData{0x04, 0x14};
constexpr BlockCodes kWriteData{0x02, 0x12};
constexpr BlockCodes kWriteCommit{0x03, 0x13};

std::uint8_t ByteOf(const Request& r, qsizetype i) {
    return static_cast<std::uint8_t>(r.bytes.at(i));
}

bool IsBlockRequest(const Request& r, BlockCodes codes) {
    if (r.bytes.size() <= kCommandAt || ByteOf(r, 0) != kBlockKind) {
        return false;
    }
    const std::uint8_t cmd = ByteOf(r, kCommandAt);
    return cmd == codes.low || cmd == codes.high;
}

class SessionRun {
public:
    // Built as the program's main builds it.
    SessionRun(velmora::Com& com, velmora::PreciseTimer& timer)
        : m_link(com, timer), m_session(m_form, m_link) {
        m_form.Attach(m_session);
        m_session.Form_Load();
        m_form.setMessageAnswerer([this](const velmora::Message& m) {
            m_messages << m.text;
            return m.defaultButton;
        });
        m_form.setEndProgram([this] { m_ended = true; });
    }

    // The session as a user goes through it; false with a reason when it went wrong.
    bool Run(const QString& device, std::vector<KeyPress>& keys, QString& error) {
        m_form.addAndSelectPort(device);
        m_form.show();
        if (!Click("StartButton") || m_form.StatusText() != QLatin1String(kReady)) {
            error =
                QStringLiteral("the session did not start: status \"%1\"").arg(m_form.StatusText());
            return false;
        }
        auto* text = m_form.findChild<QLineEdit*>(QStringLiteral("ContrastText"));
        // Each key's exchange is over before the next key: the session's work settles.
        for (int i = 0; i < kKeystrokes && !Failed(); ++i) {
            const bool up = i % 2 == 0;
            KeyPress k;
            k.value = text->text().toInt() + (up ? 1 : -1);
            k.ns = MonotonicNs();
            QTest::keyClick(text, up ? Qt::Key_Up : Qt::Key_Down);
            keys.push_back(k);
            if (!Settle()) {
                error = QStringLiteral("a key's live command did not end");
                return false;
            }
        }
        for (int i = 0; i < kWrites && !Failed(); ++i) {
            Click("WriteContrastButton");
        }
        for (int i = 0; i < kReads && !Failed(); ++i) {
            Click("ReadContrastButton");
        }
        Click("StartButton");  // Exit
        if (Failed()) {
            error = QStringLiteral("the session went wrong: %1")
                        .arg(m_ended ? QStringLiteral("the program ended")
                                     : m_messages.join(QStringLiteral(" | ")));
            return false;
        }
        return true;
    }

private:
    bool Failed() const { return m_ended || !m_messages.isEmpty(); }

    bool Click(const char* name) {
        auto* button = m_form.findChild<QPushButton*>(QString::fromLatin1(name));
        if (button == nullptr || !button->isEnabled() || Failed()) {
            return false;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        return Settle() && !Failed();
    }

    // Runs the event loop, from the top of the run, until the work the last click or key
    // asked for has ended; false when it has not within the deadline.
    bool Settle() {
        if (!m_session.Busy()) {
            return true;
        }
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&m_session, &velmora::ServiceSession::Settled, &loop, &QEventLoop::quit);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(kSettleDeadlineMs);
        loop.exec();
        return !m_session.Busy();
    }

    velmora::Link m_link;
    velmora::MainForm m_form;
    velmora::ServiceSession m_session;
    QStringList m_messages;
    bool m_ended = false;
};

void ReportBoot(const velmora::bench::PhoneTrace& trace, const std::vector<Request>& requests) {
    const auto info = std::find_if(requests.begin(), requests.end(), IsInfoRequest);
    const auto live = std::find_if(requests.begin(), requests.end(), IsLiveCommand);
    if (requests.empty() || info == requests.end() || live == requests.end() || live < info) {
        PrintFigure("boot to first live command", "not in the trace", "", Verdict(false));
        return;
    }
    const int probes = static_cast<int>(std::count_if(requests.begin(), info, IsProbe));
    const double pausesMs = static_cast<double>(probes + 1) * kBootPauseMs;
    const double lineMs = velmora::bench::LineTimeNs(trace, info->firstNs, live->lastNs) / kNsPerMs;
    const double tookMs = (live->lastNs - requests.front().WrittenNs()) / kNsPerMs;
    const double leastMs = pausesMs + lineMs;
    const double overMs = tookMs - leastMs;
    PrintFigure("boot to first live command", Format("%.2f ms (%+.2f ms)", tookMs, overMs),
                Format("%.0f ms pauses + %.2f ms line = %.2f, < +%.0f ms", pausesMs, lineMs,
                       leastMs, kBootOverheadLimitMs),
                Verdict(overMs >= 0 && overMs < kBootOverheadLimitMs));
}

void ReportTurnaround(const std::vector<Request>& requests) {
    std::vector<double> ms;
    for (const Request& r : requests) {
        // Requests a block read or write sends on the reply before them.
        const bool follows = IsBlockRequest(r, kReadData) || IsBlockRequest(r, kWriteData) ||
                             IsBlockRequest(r, kWriteCommit);
        if (follows && r.replyEndNs >= 0) {
            ms.push_back((r.WrittenNs() - r.replyEndNs) / kNsPerMs);
        }
    }
    if (ms.empty()) {
        PrintFigure("turnaround of one exchange", "not in the trace", "", Verdict(false));
        return;
    }
    const double median = Median(ms);
    const double worst = *std::max_element(ms.begin(), ms.end());
    PrintFigure("turnaround of one exchange", Format("median %.3f ms, worst %.3f", median, worst),
                Format("median < %.0f ms (%zu exchanges)", kTurnaroundLimitMs, ms.size()),
                Verdict(median < kTurnaroundLimitMs));
}

void ReportKeystrokes(const std::vector<Request>& requests, const std::vector<KeyPress>& keys) {
    const std::vector<double> ms = KeyToCommandMs(requests, keys);
    if (ms.size() != keys.size() || keys.empty()) {
        PrintFigure("keystroke to its command", Format("%zu of %zu found", ms.size(), keys.size()),
                    "every key's command in the trace", Verdict(false));
        return;
    }
    const double median = Median(ms);
    const double worst = *std::max_element(ms.begin(), ms.end());
    PrintFigure("keystroke to its command", Format("median %.3f ms, worst %.3f", median, worst),
                Format("< %.0f ms (median of %zu keys)", kKeystrokeLimitMs, ms.size()),
                Verdict(median < kKeystrokeLimitMs));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // bench_session [PHONE [TRACE-COPY]]: another phone program; keep the trace there.
    const QString phoneProgram =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VELMORA_PHONE_PATH);
    const QString traceCopy = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("blocks.txt"));
    const QString tracePath = dir.filePath(QStringLiteral("trace.txt"));
    if (!dir.isValid() || !WriteStore(store)) {
        std::fprintf(stderr, "cannot write the phone's store in %s\n", qPrintable(dir.path()));
        return 1;
    }

    velmora::bench::PhoneProcess phone;
    QString error;
    if (!phone.Start(phoneProgram, velmora::bench::PacedOptions(tracePath, store), error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    std::vector<KeyPress> keys;
    bool ran = false;
    {
        velmora::Com com;
        velmora::PreciseTimer timer;
        SessionRun session(com, timer);
        ran = session.Run(phone.Device(), keys, error);
    }
    phone.Stop();
    if (!ran) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    if (!traceCopy.isEmpty()) {
        QFile::remove(traceCopy);
        QFile::copy(tracePath, traceCopy);
    }
    const std::optional<velmora::bench::PhoneTrace> trace =
        velmora::test::ReadPhoneTrace(tracePath, error);
    if (!trace) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const std::vector<Request> requests = velmora::bench::SplitRequests(*trace);
    ReportBoot(*trace, requests);
    ReportTurnaround(requests);
    ReportKeystrokes(requests, keys);
    return 0;
}
