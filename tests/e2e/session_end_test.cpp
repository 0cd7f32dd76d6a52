// The session the window runs in ends: a shutdown (SIGTERM), a logout (SIGHUP) or a Ctrl-C in
// the terminal that started it (SIGINT), sent to the real program in its window on a private
// X server while the phone is in its service mode; and under Wine the end of the Windows
// session (a log off) and the close of the console the window was started from. Judged on
// the program's exit code and on the phone's trace and store: the quit request goes out, a
// write under way is finished (after the console's close: given up, the quit sent at once).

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

void PrintTo(const Moment& m, std::ostream* out) {
    *out << m.name;
}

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

// Until the phone has answered the frame, sent at or after `from`.
::testing::AssertionResult AwaitAnswered(ProgramRun& run, const QString& what,
                                         const QByteArray& frame, std::size_t from = 0) {
    if (run.WaitForTrace(what, kExchangeMs, [&] {
            const auto sent = FindFrame(run.Sent(), frame, from);
            return sent && PhoneAnswered(run.Trace(), run.Sent(), *sent);
        })) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << qPrintable(run.Error());
}

// Init clicked, until the session is ready: the block read and the value read shown on the
// phone.
::testing::AssertionResult StartTheSession(ProgramRun& run) {
    if (!run.Display().Click(run.Window(), CentreOf(kStartButton, &kFrame1))) {
        return ::testing::AssertionFailure() << qPrintable(run.Display().Error());
    }
    if (!run.WaitForTrace(
            QStringLiteral("the live command of the value read"), kSessionStartMs, [&] {
                const auto live = FindFrame(run.Sent(), LiveContrastRequest(kContrastRead));
                return live && PhoneAnswered(run.Trace(), run.Sent(), *live);
            })) {
        return ::testing::AssertionFailure() << qPrintable(run.Error());
    }
    return ::testing::AssertionSuccess();
}

// The value typed and written, until the write's first chunk is on the line.
::testing::AssertionResult StartTheWrite(ProgramRun& run) {
    XDisplay& display = run.Display();
    if (!display.Click(run.Window(), CentreOf(kContrastText, &kFrame1)) ||
        !display.Key(QStringLiteral("ctrl+a")) || !display.Type(QString::number(kTypedValue))) {
        return ::testing::AssertionFailure() << qPrintable(display.Error());
    }
    if (const auto typed = AwaitAnswered(run, QStringLiteral("the live command of the value typed"),
                                         LiveContrastRequest(kTypedValue));
        !typed) {
        return typed;
    }
    if (!display.Click(run.Window(), CentreOf(kWriteContrastButton, &kFrame1))) {
        return ::testing::AssertionFailure() << qPrintable(display.Error());
    }
    if (!run.WaitForTrace(QStringLiteral("the first chunk of the write"), kExchangeMs, [&] {
            return RequestNames(run.Trace()).contains(QStringLiteral("WBlockDataQuery"));
        })) {
        return ::testing::AssertionFailure() << qPrintable(run.Error());
    }
    return ::testing::AssertionSuccess();
}

// The program has ended with `exitCode` and the phone heard one quit request, last; the
// names of the requests it heard go to `requests` when given.
void ExpectEndedWithOneQuitLast(ProgramRun& run, int exitCode, QStringList* requests = nullptr) {
    ASSERT_TRUE(run.Velmora().WaitForExit(kProgramEndMs)) << "the window did not close";
    EXPECT_EQ(run.Velmora().ExitCode(), std::optional<int>(exitCode));
    ASSERT_TRUE(run.ReadTrace()) << qPrintable(run.Error());
    const QStringList names = RequestNames(run.Trace());
    const std::string line = names.join(' ').toStdString();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.back().toStdString(), "QuitQuery") << line;
    EXPECT_EQ(names.count(QStringLiteral("QuitQuery")), 1) << line;
    if (requests != nullptr) {
        *requests = names;
    }
}

class SessionEnds : public ::testing::TestWithParam<Ending> {
protected:
    void TearDown() override {
        const QString kept = m_run.Finish(HasFailure());
        if (!kept.isEmpty()) {
            std::cerr << qPrintable(kept);
        }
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
    ASSERT_TRUE(StartTheSession(m_run));
    if (moment.writing) {
        ASSERT_TRUE(StartTheWrite(m_run));
    }

    ASSERT_EQ(::kill(static_cast<pid_t>(m_run.Velmora().Pid()), signal), 0);
    QStringList names;
    ASSERT_NO_FATAL_FAILURE(ExpectEndedWithOneQuitLast(m_run, kSignalExitBase + signal, &names));
    const std::string line = names.join(' ').toStdString();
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
// (WM_QUERYENDSESSION) and then ends the session (WM_ENDSESSION), after which it ends the
// program. The window answers as its close request does: in service mode the quit request
// goes out and the program ends as its close box ends it; while a reply is awaited the
// window refuses, and the program goes on. Only under Wine, with the helper that sends the
// two messages named by VELMORA_WINE_END_SESSION (./scripts/windows test); SIGTERM is its
// Linux counterpart above.
class WindowsSessionEnds : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_run.UnderWine() || m_helper.isEmpty()) {
            GTEST_SKIP() << "the end of a Windows session: only with velmora.exe under Wine";
        }
    }

    void TearDown() override {
        const QString kept = m_run.Finish(HasFailure());
        if (!kept.isEmpty()) {
            std::cerr << qPrintable(kept);
        }
    }

    // Ends the session for the window. The helper's exit code: 0 the window let it end, 1 it
    // refused.
    ToolResult EndTheSession() const {
        return m_run.RunToolOnDisplay(cli::WineProgramFromEnvironment()->runner,
                                      {m_helper, m_run.Window()});
    }

    std::string Show(const ToolResult& result) const {
        return Describe(m_helper, {m_run.Window()}, result).toStdString();
    }

    ProgramRun m_run{QStringLiteral("windows-session-ends")};
    const QString m_helper = qEnvironmentVariable("VELMORA_WINE_END_SESSION");
};

TEST_F(WindowsSessionEnds, InServiceModeTheQuitRequestGoesOutAndTheProgramEnds) {
    ASSERT_TRUE(m_run.Start(BlockBefore(), kBlockAttr, {})) << qPrintable(m_run.Error());
    ASSERT_TRUE(StartTheSession(m_run));

    // Exit 0: the window let the session end.
    const ToolResult ended = EndTheSession();
    EXPECT_TRUE(ended.Ok()) << Show(ended);
    ASSERT_NO_FATAL_FAILURE(ExpectEndedWithOneQuitLast(m_run, 0));
}

// How the program is ended once the write it was in has finished.
struct LaterEnd {
    const char* name;
    bool sessionEnds;  // the session is ended again; otherwise the close box
};

void PrintTo(const LaterEnd& e, std::ostream* out) {
    *out << e.name;
}

class WindowsSessionEndsDuringAWrite : public WindowsSessionEnds,
                                       public ::testing::WithParamInterface<LaterEnd> {};

TEST_P(WindowsSessionEndsDuringAWrite, IsRefusedAndTheWriteGoesOnToItsCheckThenTheEndSendsTheQuit) {
    // The first chunk of the write is answered after eight busy replies 300 ms apart: the
    // session end, a Windows program of its own, comes while its answer is awaited.
    ASSERT_TRUE(m_run.Start(BlockBefore(), kBlockAttr,
                            {QStringLiteral("--busy"), QStringLiteral("write-data:8:1"),
                             QStringLiteral("--busy-gap"), QStringLiteral("300")}))
        << qPrintable(m_run.Error());
    ASSERT_TRUE(StartTheSession(m_run));
    ASSERT_TRUE(StartTheWrite(m_run));

    const ToolResult refused = EndTheSession();
    EXPECT_EQ(refused.exitCode, 1) << Show(refused);
    EXPECT_EQ(refused.out.trimmed().toStdString(), "refused") << Show(refused);
    ASSERT_TRUE(m_run.ReadTrace()) << qPrintable(m_run.Error());
    EXPECT_FALSE(RequestNames(m_run.Trace()).contains(QStringLiteral("WBlockOKQuery")))
        << "the write was past its chunks before the session end came; the phone must hold "
           "the first chunk longer";

    // The write goes on, to its commit and the read-back of the block, with the program up.
    ASSERT_TRUE(m_run.WaitForTrace(QStringLiteral("the commit of the write"), kExchangeMs, [&] {
        return FindFrame(m_run.Sent(), WriteCommit()).has_value();
    })) << qPrintable(m_run.Error());
    const std::size_t commit = *FindFrame(m_run.Sent(), WriteCommit());
    ASSERT_TRUE(AwaitAnswered(m_run, QStringLiteral("the last chunk of the read-back"),
                              BlockDataRequest(kReadChunk, kBlockSize - kReadChunk), commit));
    ASSERT_TRUE(m_run.Velmora().Running()) << "the program ended at the session end it refused";

    if (GetParam().sessionEnds) {
        const ToolResult ended = EndTheSession();
        EXPECT_TRUE(ended.Ok()) << Show(ended);
    } else {
        ASSERT_TRUE(m_run.CloseWindow(m_run.Window())) << qPrintable(m_run.Error());
    }
    QStringList names;
    ASSERT_NO_FATAL_FAILURE(ExpectEndedWithOneQuitLast(m_run, 0, &names));
    const qsizetype committed = names.lastIndexOf(QStringLiteral("WBlockOKQuery"));
    ASSERT_GE(committed, 0) << names.join(' ').toStdString();
    EXPECT_EQ(names.count(QStringLiteral("WBlockOKQuery")), 1) << names.join(' ').toStdString();
    EXPECT_EQ(names.mid(committed + 1).join(' ').toStdString(),
              "BlockInfoQuery BlockDataQuery BlockDataQuery QuitQuery");
    const std::optional<PhoneBlock> stored = m_run.StopPhoneAndReadStore();
    ASSERT_TRUE(stored);
    EXPECT_EQ(static_cast<quint8>(stored->data.at(0)), kTypedValue);
}

INSTANTIATE_TEST_SUITE_P(LaterEnds, WindowsSessionEndsDuringAWrite,
                         ::testing::Values(LaterEnd{"TheSessionEndsAgain", true},
                                           LaterEnd{"TheCloseBox", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The console the window was started from is closed, on Windows: the system ends the program
// at the latest 5 s after it, whatever it does. The window ends at once: the quit request goes
// out first where the phone is in its service mode, even while a reply is awaited, and
// nothing more; the program ends with 128 + SIGTERM, the signal the close is taken as. Only
// under Wine, with velmora.exe started through the helper that gives it the console's close
// (VELMORA_WINE_CONSOLE_EVENT, ./scripts/windows test) and ends it 5 s after, as Windows does.
class WindowsConsoleCloses : public ::testing::TestWithParam<Moment> {
protected:
    void SetUp() override {
        if (!m_run.UnderWine() || m_helper.isEmpty()) {
            GTEST_SKIP() << "the close of the console the window was started from is Windows' "
                            "own: only with velmora.exe under Wine and the console's helper";
        }
        m_run.StartThroughConsoleEvents(m_helper);
    }

    void TearDown() override {
        const QString kept = m_run.Finish(HasFailure());
        if (!kept.isEmpty()) {
            std::cerr << qPrintable(kept);
        }
    }

    ProgramRun m_run{QStringLiteral("windows-console-closes")};
    const QString m_helper = qEnvironmentVariable("VELMORA_WINE_CONSOLE_EVENT");
};

// The phone's answer to the first chunk of the write comes after twelve busy replies 700 ms
// apart: 8.4 s, longer than the system gives the program after the close.
constexpr int kLongBusyReplies = 12;
constexpr int kLongBusyGapMs = 700;
constexpr int kLongAnswerMs = kLongBusyReplies * kLongBusyGapMs;

TEST_P(WindowsConsoleCloses, TheWindowEndsAtOnceWithTheQuitRequestLastAndTheBlockAsItWas) {
    const Moment& moment = GetParam();
    QStringList phoneOptions;
    if (moment.writing) {
        phoneOptions << QStringLiteral("--busy")
                     << QStringLiteral("write-data:%1:1").arg(kLongBusyReplies)
                     << QStringLiteral("--busy-gap") << QString::number(kLongBusyGapMs);
    }
    ASSERT_TRUE(m_run.Start(BlockBefore(), kBlockAttr, phoneOptions)) << qPrintable(m_run.Error());
    ASSERT_TRUE(StartTheSession(m_run));
    if (moment.writing) {
        ASSERT_TRUE(StartTheWrite(m_run));
    }

    ASSERT_TRUE(m_run.SendConsoleEvent("close")) << qPrintable(m_run.Error());
    ASSERT_TRUE(m_run.Velmora().WaitForExit(kProgramEndMs)) << "the window did not close";
    EXPECT_EQ(m_run.Velmora().ExitCode(), std::optional<int>(kSignalExitBase + SIGTERM))
        << "the program was ended by the system, or did not end as the signal says";
    // The phone answers the chunk it is working on first, then takes the quit.
    ASSERT_TRUE(m_run.WaitForPhone(
        QStringLiteral("the quit request"), kLongAnswerMs + kExchangeMs,
        [&] { return RequestNames(m_run.Trace()).contains(QStringLiteral("QuitQuery")); }))
        << qPrintable(m_run.Error());
    const std::optional<PhoneBlock> stored = m_run.StopPhoneAndReadStore();
    ASSERT_TRUE(m_run.ReadTrace()) << qPrintable(m_run.Error());
    const QStringList names = RequestNames(m_run.Trace());
    const std::string line = names.join(' ').toStdString();
    EXPECT_EQ(names.count(QStringLiteral("QuitQuery")), 1) << line;
    EXPECT_FALSE(names.contains(QStringLiteral("WBlockOKQuery"))) << line;
    if (moment.writing) {
        // Nothing after the chunk whose answer was awaited but the quit.
        const qsizetype chunk = names.indexOf(QStringLiteral("WBlockDataQuery"));
        ASSERT_GE(chunk, 0) << line;
        EXPECT_EQ(names.mid(chunk + 1).join(' ').toStdString(), "QuitQuery");
    } else {
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(names.back().toStdString(), "QuitQuery") << line;
    }
    ASSERT_TRUE(stored);
    EXPECT_EQ(static_cast<quint8>(stored->data.at(0)), kContrastRead);
}

INSTANTIATE_TEST_SUITE_P(Moments, WindowsConsoleCloses, ::testing::Values(kIdle, kWriting),
                         [](const auto& info) { return std::string(info.param.name); });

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
