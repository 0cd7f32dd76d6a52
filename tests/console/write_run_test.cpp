// The write command run in-process against the scripted phone, on the hand-driven timer:
// what it leaves in the phone, what it says, its exit code, and how long the line's
// time-outs keep it when the phone stops answering.
#include <gtest/gtest.h>

#include <functional>

#include "console/commands.h"
#include "support/phone_line.h"
#include "support/session_fixture.h"

namespace velmora::test {
namespace {

constexpr std::uint8_t kOldContrast = 32;
constexpr int kNewContrast = 42;
const QByteArray kCommit = Hex("14 04 10 13 8F 13 8F");

// A phone that falls silent during a write is reported within this much of the line's
// time: the five sends of the request it fell silent at (5 s each), and, when that was the
// commit, the read-back's block info (five sends of 1 s).
constexpr qint64 kSilentPhoneBoundMs = 30000;

struct RunCase {
    const char* name;
    std::function<void(ScriptedPhone&)> phoneDoes;
    int retries;
    int exitCode;
    const char* says;     // a part of what stderr says
    int commitsSent;      // commit requests on the line, heard or not
    std::uint8_t stored;  // the contrast the phone holds afterwards
    qint64 writeMs;       // the line's time from the announcement to the end
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class WriteRun : public ::testing::TestWithParam<RunCase>, protected PhoneLine {
protected:
    WriteRun() { phone.ContrastBlock() = StoredBlock{ContrastBlockOf(45, kOldContrast), 0}; }

    int Run(int retries) {
        CommandLine line;
        line.command = Command::Write;
        line.port = QStringLiteral("COM1");
        line.value = kNewContrast;
        line.retries = retries;
        CommandRun run(
            line, [this](const QString& text) { out += text; },
            [this](const QString& text) { err << text; });
        return Await(RunOnPhone(run, link)).value_or(-1);
    }

    int CommitsOnTheLine() const {
        return static_cast<int>(std::count(com.Writes().begin(), com.Writes().end(), kCommit));
    }

    QString out;
    QStringList err;
};

TEST_P(WriteRun, EndsAsThePhoneHoldsTheBlock) {
    const RunCase& c = GetParam();
    c.phoneDoes(phone);
    qint64 announcedAtMs = -1;
    const auto phoneHears = phone.onHeard;
    phone.onHeard = [&](const Heard& h) {
        if (h.req == Req::WriteInfo && announcedAtMs < 0) {
            announcedAtMs = timer.ElapsedMs();
        }
        if (phoneHears) {
            phoneHears(h);
        }
    };

    const int code = Run(c.retries);
    const QString said = err.join(QLatin1Char('\n'));
    EXPECT_EQ(code, c.exitCode) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << c.says << "\n" << said.toStdString();
    EXPECT_EQ(out, c.exitCode == 0 ? QStringLiteral("42\n") : QString());
    EXPECT_EQ(CommitsOnTheLine(), c.commitsSent);
    const QByteArray held = phone.ContrastBlock().data;
    ASSERT_FALSE(held.isEmpty());
    EXPECT_EQ(static_cast<std::uint8_t>(held.at(0)), c.stored);
    if (c.stored == kOldContrast) {
        EXPECT_EQ(HexText(held), HexText(ContrastBlockOf(45, kOldContrast))) << "a block cut short";
    }
    ASSERT_GE(announcedAtMs, 0) << "no write began";
    EXPECT_EQ(timer.ElapsedMs() - announcedAtMs, c.writeMs);
    EXPECT_LE(timer.ElapsedMs() - announcedAtMs, kSilentPhoneBoundMs);
}

void WrongEchoToEveryChunk(ScriptedPhone& phone) {
    phone.Always(Req::WriteData, {ScriptedPhone::Echo(0x13)});
}

void SwitchedOffAfterTheSecondChunk(ScriptedPhone& phone) {
    phone.SwitchOffAfterChunk(20);
}

void SwitchedOffAfterTheLastChunk(ScriptedPhone& phone) {
    phone.SwitchOffAfterChunk(40);
}

void BusyToEveryCommit(ScriptedPhone& phone) {
    phone.Always(Req::WriteOk, {ScriptedPhone::Busy()});
}

void BusyToEveryCommitAndNothingStored(ScriptedPhone& phone) {
    BusyToEveryCommit(phone);
    phone.storesCommits = false;
}

void BusyToEveryCommitAndAByteStoredWrong(ScriptedPhone& phone) {
    BusyToEveryCommitAndNothingStored(phone);
    QByteArray wrong = ContrastBlockOf(45, kNewContrast);
    wrong[10] = 0;
    phone.StoreAtEachCommit(wrong);
}

INSTANTIATE_TEST_SUITE_P(
    Console, WriteRun,
    ::testing::Values(
        // A chunk given up: no commit, nothing stored, a failure.
        RunCase{"ChunkGivenUpWithNoRetries", WrongEchoToEveryChunk, 0, 76,
                "no commit was sent: nothing was stored", 0, kOldContrast, 0},
        RunCase{"ChunkGivenUpAfterItsRetries", WrongEchoToEveryChunk, 2, 76,
                "no commit was sent: nothing was stored", 0, kOldContrast, 0},
        // The phone falls silent: its silence is not retried round after round.
        RunCase{"PhoneSwitchedOffAtTheLastChunk", SwitchedOffAfterTheSecondChunk, 2, 76,
                "the phone sent nothing at all", 0, kOldContrast, 5 * 5000},
        RunCase{"PhoneSwitchedOffAtTheCommit", SwitchedOffAfterTheLastChunk, 2, 76,
                "did not acknowledge the commit of block №5007, and reading it back failed", 5,
                kOldContrast, 5 * 5000 + 5 * 1000},
        // "Still writing" to the commit is a failed send; the block read back decides.
        RunCase{"BusyOnceAtTheCommit",
                [](ScriptedPhone& phone) { phone.Queue(Req::WriteOk, {{ScriptedPhone::Busy()}}); },
                2, 0, "block 5007 checked: the phone holds what was written", 2, kNewContrast, 0},
        RunCase{"BusyAlwaysAtTheCommitThoughItStored", BusyToEveryCommit, 2, 0,
                "did not acknowledge the commit of block №5007, but the block reads back as "
                "written",
                15, kNewContrast, 0},
        RunCase{"BusyAlwaysAtTheCommitAndNothingStored", BusyToEveryCommitAndNothingStored, 2, 76,
                "still holds its old contents: nothing was stored", 15, kOldContrast, 0},
        RunCase{"BusyAlwaysAtTheCommitAndStoredWrong", BusyToEveryCommitAndAByteStoredWrong, 0, 76,
                "holds neither the old contents nor what was written", 5, kNewContrast, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test
