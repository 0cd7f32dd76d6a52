// The session the window runs in ends: a shutdown (SIGTERM), a logout (SIGHUP) or a Ctrl-C in
// the terminal that started it (SIGINT), sent to the real program in its window on a private
// X server while the phone is in its service mode. Judged on the program's exit code and on
// the phone's trace and store: the quit request goes out, a write under way is finished.

#include <gtest/gtest.h>
#include <signal.h>

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "program_run.h"
#include "session_checks.h"
#include "window_layout.h"

namespace velmora::e2e {
namespace {

constexpr int kBlockSize = 45;
constexpr quint8 kContrastRead = 32;
constexpr quint8 kBlockAttr = 0x03;
constexpr int kTypedValue = 42;

QByteArray BlockBefore() {
    return BlockWithContrast(kContrastRead, kBlockSize);
}

constexpr int kSessionStartMs = 15000;  // the boot, the info and speed checks, the read
constexpr int kExchangeMs = 10000;      // a live command, a write
constexpr int kProgramEndMs = 10000;
constexpr int kSignalExitBase = 128;

struct Moment {
    const char* name;
    bool writing;  // the signal lands while a write is under way; otherwise the window is idle
};
constexpr Moment kIdle{"IdleInServiceMode", false};
// The first chunk of the write is answered after three busy replies 300 ms apart, so the
// signal lands while its answer is awaited and the close is refused for now.
constexpr Moment kWriting{"DuringAWrite", true};

struct Ending {
    Moment moment;
    int signal;
};

void PrintTo(const Ending& e, std::ostream* out) {
    *out << e.moment.name << " " << e.signal;
}

std::string SignalName(int number) {
    return number == SIGTERM ? "SIGTERM" : number == SIGHUP ? "SIGHUP" : "SIGINT";
}

QStringList RequestNames(const test::PhoneTrace& trace) {
    QStringList names;
    for (const QString& r : test::Requests(trace)) {
        names << r.section(QLatin1Char(' '), 0, 0);
    }
    return names;
}

class SessionEnds : public ::testing::TestWithParam<Ending> {
protected:
    void TearDown() override {
        const QString kept = m_run.Finish(HasFailure());
        if (!kept.isEmpty()) {
            std::cerr << qPrintable(kept);
        }
    }

    // Until the phone has answered the frame, sent at or after `from`.
    bool AwaitAnswered(const QString& what, const QByteArray& frame, std::size_t from = 0) {
        return m_run.WaitForTrace(what, kExchangeMs, [&] {
            const auto sent = FindFrame(m_run.Sent(), frame, from);
            return sent && PhoneAnswered(m_run.Trace(), m_run.Sent(), *sent);
        });
    }

    ProgramRun m_run{QStringLiteral("session-ends")};
};

TEST_P(SessionEnds, TheWindowClosesAsItsCloseRequestDoesAndEndsWith128PlusTheSignal) {
    const Moment& moment = GetParam().moment;
    const int signal = GetParam().signal;
    QStringList phoneOptions;
    if (moment.writing) {
        phoneOptions << QStringLiteral("--busy") << QStringLiteral("write-data:3:1")
                     << QStringLiteral("--busy-gap") << QStringLiteral("300");
    }
    ASSERT_TRUE(m_run.Start(BlockBefore(), kBlockAttr, phoneOptions)) << qPrintable(m_run.Error());
    XDisplay& display = m_run.Display();
    ASSERT_TRUE(display.Click(m_run.Window(), CentreOf(kStartButton, &kFrame1)))
        << qPrintable(display.Error());
    // Ready: the block read and the value read shown on the phone.
    ASSERT_TRUE(m_run.WaitForTrace(
        QStringLiteral("the live command of the value read"), kSessionStartMs,
        [&] {
            const auto live = FindFrame(m_run.Sent(), LiveContrastRequest(kContrastRead));
            return live && PhoneAnswered(m_run.Trace(), m_run.Sent(), *live);
        }))
        << qPrintable(m_run.Error());

    if (moment.writing) {
        ASSERT_TRUE(display.Click(m_run.Window(), CentreOf(kContrastText, &kFrame1)) &&
                    display.Key(QStringLiteral("ctrl+a")) &&
                    display.Type(QString::number(kTypedValue)))
            << qPrintable(display.Error());
        ASSERT_TRUE(AwaitAnswered(QStringLiteral("the live command of the value typed"),
                                  LiveContrastRequest(kTypedValue)))
            << qPrintable(m_run.Error());
        ASSERT_TRUE(display.Click(m_run.Window(), CentreOf(kWriteContrastButton, &kFrame1)))
            << qPrintable(display.Error());
        ASSERT_TRUE(m_run.WaitForTrace(
            QStringLiteral("the first chunk of the write"), kExchangeMs,
            [&] {
                return RequestNames(m_run.Trace()).contains(QStringLiteral("WBlockDataQuery"));
            }))
            << qPrintable(m_run.Error());
    }

    ASSERT_EQ(::kill(static_cast<pid_t>(m_run.Velmora().Pid()), signal), 0);
    ASSERT_TRUE(m_run.Velmora().WaitForExit(kProgramEndMs)) << "the window did not close";
    EXPECT_EQ(m_run.Velmora().ExitCode(), std::optional<int>(kSignalExitBase + signal));

    ASSERT_TRUE(m_run.ReadTrace()) << qPrintable(m_run.Error());
    const QStringList names = RequestNames(m_run.Trace());
    const std::string line = names.join(' ').toStdString();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.back().toStdString(), "QuitQuery") << line;
    EXPECT_EQ(names.count(QStringLiteral("QuitQuery")), 1) << line;
    if (moment.writing) {
        // The write went on to its commit and its read-back; then the close, with the quit.
        const qsizetype commit = names.lastIndexOf(QStringLiteral("WBlockOKQuery"));
        ASSERT_GE(commit, 0) << line;
        EXPECT_EQ(names.mid(commit + 1).join(' ').toStdString(),
                  "BlockInfoQuery BlockDataQuery BlockDataQuery QuitQuery");
    } else {
        EXPECT_FALSE(names.contains(QStringLiteral("WBlockOKQuery"))) << line;
    }
    const std::optional<PhoneBlock> stored = m_run.StopPhoneAndReadStore();
    ASSERT_TRUE(stored);
    EXPECT_EQ(static_cast<quint8>(stored->data.at(0)),
              moment.writing ? kTypedValue : kContrastRead);
}

// The end of the user's session on Windows (a log off, a shutdown): Windows asks each window
// (WM_QUERYENDSESSION) and then ends the session (WM_ENDSESSION). With the phone in its
// service mode the window lets it end through its own close request: the quit request goes
// out, and the program ends as its close box ends it. Only under Wine, with the helper that
// sends the two messages named by VELMORA_WINE_END_SESSION (./scripts/windows test); SIGTERM
// is its Linux counterpart above.
TEST(WindowsSessionEnds, InServiceModeTheQuitRequestGoesOutAndTheProgramEnds) {
    ProgramRun run(QStringLiteral("windows-session-ends"));
    const QString helper = qEnvironmentVariable("VELMORA_WINE_END_SESSION");
    if (!run.UnderWine() || helper.isEmpty()) {
        GTEST_SKIP() << "the end of a Windows session: only with velmora.exe under Wine";
    }
    ASSERT_TRUE(run.Start(BlockBefore(), kBlockAttr, {})) << qPrintable(run.Error());
    ASSERT_TRUE(run.Display().Click(run.Window(), CentreOf(kStartButton, &kFrame1)))
        << qPrintable(run.Display().Error());
    ASSERT_TRUE(run.WaitForTrace(
        QStringLiteral("the live command of the value read"), kSessionStartMs,
        [&] {
            const auto live = FindFrame(run.Sent(), LiveContrastRequest(kContrastRead));
            return live && PhoneAnswered(run.Trace(), run.Sent(), *live);
        }))
        << qPrintable(run.Error());

    // Exit 0: the window let the session end.
    EXPECT_TRUE(run.RunOnDisplay(cli::WineProgramFromEnvironment()->runner, {helper, run.Window()}))
        << qPrintable(run.Error());
    ASSERT_TRUE(run.Velmora().WaitForExit(kProgramEndMs)) << "the window did not close";
    EXPECT_EQ(run.Velmora().ExitCode(), std::optional<int>(0));

    ASSERT_TRUE(run.ReadTrace()) << qPrintable(run.Error());
    const QStringList names = RequestNames(run.Trace());
    const std::string line = names.join(' ').toStdString();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.back().toStdString(), "QuitQuery") << line;
    EXPECT_EQ(names.count(QStringLiteral("QuitQuery")), 1) << line;
    const QString kept = run.Finish(::testing::Test::HasFailure());
    if (!kept.isEmpty()) {
        std::cerr << qPrintable(kept);
    }
}

std::vector<Ending> AllEndings() {
    std::vector<Ending> all;
    for (const Moment& moment : {kIdle, kWriting}) {
        for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
            all.push_back({moment, signal});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(MomentBySignal, SessionEnds, ::testing::ValuesIn(AllEndings()),
                         [](const auto& info) {
                             return std::string(info.param.moment.name) + "_" +
                                    SignalName(info.param.signal);
                         });

}  // namespace
}  // namespace velmora::e2e
