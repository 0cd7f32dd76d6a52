// What a write from the window leaves in the phone, and what the window then tells the user
// beside the status text, when a step of the write is not answered as it should be.
#include <gtest/gtest.h>

#include <functional>

#include "support/session_fixture.h"

namespace velmora::test {
namespace {

constexpr std::uint8_t kOldContrast = 32;  // as SessionTest's phone holds it
constexpr int kNewContrast = 42;
const QByteArray kCommit = Hex("14 04 10 13 8F 13 8F");

// The requests of a write of the 45-byte block 5007, named as the phone hears them.
const QStringList kAnnounce = Strings({"write-info 5007 45"});
const QStringList kFirstChunks = Strings({"write-data 0 20", "write-data 20 20"});
const QStringList kLastChunk = Strings({"write-data 40 5"});
const QStringList kWholeWrite = kAnnounce + kFirstChunks + kLastChunk;
const QStringList kReadBack = Strings({"block-info 5007", "chunk 0 30", "chunk 30 15"});

QStringList Commits(int n) {
    return Times(n, "write-ok 5007");
}

struct OutcomeCase {
    const char* name;
    std::function<void(ScriptedPhone&)> phoneDoes;
    QList<Answer> answers;  // to the boxes, in order
    QList<int> boxes;       // the error numbers of the boxes shown
    QStringList heard;      // every request the phone heard, from the announcement on
    int commitsSent;        // commit requests the program put on the line, heard or not
    std::uint8_t stored;    // the contrast the phone holds afterwards
    const char* guidance;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class WriteOutcome : public SessionTest, public ::testing::WithParamInterface<OutcomeCase> {
protected:
    void SetUp() override { ReachReady(); }

    QList<int> BoxNumbers() const {
        QList<int> out;
        for (const Message& m : view.messages) {
            out << m.text.section(QStringLiteral("№"), 1, 1)
                       .section(QLatin1Char(' '), 0, 0)
                       .toInt();
        }
        return out;
    }

    int CommitsOnTheLine() const {
        return static_cast<int>(std::count(com.Writes().begin(), com.Writes().end(), kCommit));
    }
};

TEST_P(WriteOutcome, LeavesThePhoneAsTheWindowSays) {
    const OutcomeCase& c = GetParam();
    Type("42");
    Forget();
    c.phoneDoes(phone);
    view.Answers(c.answers);
    ClickWrite();

    EXPECT_EQ(BoxNumbers(), c.boxes);
    EXPECT_EQ(phone.Names(), c.heard);
    EXPECT_EQ(CommitsOnTheLine(), c.commitsSent);
    const QByteArray held = phone.ContrastBlock().data;
    ASSERT_FALSE(held.isEmpty());
    EXPECT_EQ(static_cast<std::uint8_t>(held.at(0)), c.stored);
    if (c.stored == kOldContrast) {
        EXPECT_EQ(HexText(held), HexText(ContrastBlockOf(45, kOldContrast))) << "a block cut short";
    }
    EXPECT_EQ(view.Guidance(), QString::fromUtf8(c.guidance));
    // The specified texts stay: the status is that of the ready session.
    ExpectReady();
}

// The phone's answers to the write. The scripted phone stores a commit's block as it holds
// it, whatever it answered: a commit after a chunk it heard but left unanswered would store
// the new contrast, and one after a chunk it never heard (switched off) a block cut short.
void LastChunkUnanswered(ScriptedPhone& phone) {
    phone.Queue(Req::WriteData, 2, {ScriptedPhone::Echo(0x12)});
    phone.Always(Req::WriteData, {});
}

void SwitchedOffAfterTheSecondChunk(ScriptedPhone& phone) {
    phone.SwitchOffAfterChunk(20);
}

void CommitUnansweredAndNotStored(ScriptedPhone& phone) {
    phone.Always(Req::WriteOk, {});
    phone.storesCommits = false;
}

void CommitUnansweredAndStoredWithAByteWrong(ScriptedPhone& phone) {
    CommitUnansweredAndNotStored(phone);
    QByteArray wrong = ContrastBlockOf(45, kNewContrast);
    wrong[10] = 0;
    phone.StoreAtEachCommit(wrong);
}

// The commit is acknowledged, but the flash keeps another block: one byte wrong, one byte
// more than was written. Only the read-back can tell.
void CommitAcknowledgedButStored(ScriptedPhone& phone, const QByteArray& data) {
    phone.storesCommits = false;
    phone.StoreAtEachCommit(data);
}

QByteArray NewBlockWithAByteWrong() {
    QByteArray wrong = ContrastBlockOf(45, kNewContrast);
    wrong[10] = 0;
    return wrong;
}

// The warning that follows a read-back that differs carries no error number.
constexpr int kReadBackWarning = 0;

INSTANTIATE_TEST_SUITE_P(
    Window, WriteOutcome,
    ::testing::Values(
        // A chunk given up: no commit goes out, and the phone keeps its block whole.
        OutcomeCase{"IgnoreAtTheLastChunk",
                    LastChunkUnanswered,
                    {Answer::Ignore},
                    {16},
                    kAnnounce + kFirstChunks + Times(5, "write-data 40 5"),
                    0,
                    kOldContrast,
                    "Nothing stored: the phone keeps its old contrast."},
        OutcomeCase{"AbortAtTheLastChunk",
                    LastChunkUnanswered,
                    {Answer::Abort},
                    {16},
                    kAnnounce + kFirstChunks + Times(5, "write-data 40 5"),
                    0,
                    kOldContrast,
                    "Nothing stored: the phone keeps its old contrast."},
        OutcomeCase{"PhoneSwitchedOffAtTheLastChunk",
                    SwitchedOffAfterTheSecondChunk,
                    {Answer::Ignore},
                    {16},
                    kAnnounce + kFirstChunks,
                    0,
                    kOldContrast,
                    "Nothing stored: the phone keeps its old contrast."},
        // "Still writing" to the commit is a failed send: the commit goes again.
        OutcomeCase{
            "BusyOnceAtTheCommit",
            [](ScriptedPhone& phone) { phone.Queue(Req::WriteOk, {{ScriptedPhone::Busy()}}); },
            {},
            {},
            kWholeWrite + Commits(2) + kReadBack,
            2,
            kNewContrast,
            "Contrast 42 stored and checked."},
        // The commit never acknowledged: after the box, the block read back tells.
        OutcomeCase{
            "BusyAlwaysAtTheCommitThoughItStored",
            [](ScriptedPhone& phone) { phone.Always(Req::WriteOk, {ScriptedPhone::Busy()}); },
            {Answer::Ignore},
            {17},
            kWholeWrite + Commits(5) + kReadBack,
            5,
            kNewContrast,
            "Contrast 42 reads back stored after all."},
        OutcomeCase{"CommitUnansweredAndNotStored",
                    CommitUnansweredAndNotStored,
                    {Answer::Abort},
                    {17},
                    kWholeWrite + Commits(5) + kReadBack,
                    5,
                    kOldContrast,
                    "Contrast 42 not stored: the phone holds 32."},
        OutcomeCase{"CommitUnansweredAndStoredWrong",
                    CommitUnansweredAndStoredWithAByteWrong,
                    {Answer::Ignore},
                    {17},
                    kWholeWrite + Commits(5) + kReadBack,
                    5,
                    kNewContrast,
                    "Contrast 42 not stored whole; write again."},
        // An acknowledged commit is "checked" only when the block reads back as written,
        // byte for byte and at its length.
        OutcomeCase{"CommitAcknowledgedButAByteStoredWrong",
                    [](ScriptedPhone& phone) {
                        CommitAcknowledgedButStored(phone, NewBlockWithAByteWrong());
                    },
                    {},
                    {kReadBackWarning},
                    kWholeWrite + Commits(1) + kReadBack,
                    1,
                    kNewContrast,
                    "Contrast 42 stored in the phone."},
        OutcomeCase{
            "CommitAcknowledgedButStoredLonger",
            [](ScriptedPhone& phone) {
                CommitAcknowledgedButStored(phone, ContrastBlockOf(46, kNewContrast));
            },
            {},
            {kReadBackWarning},
            kWholeWrite + Commits(1) + Strings({"block-info 5007", "chunk 0 30", "chunk 30 16"}),
            1,
            kNewContrast,
            "Contrast 42 stored in the phone."},
        OutcomeCase{
            "CommitUnansweredAndStoredShorter",
            [](ScriptedPhone& phone) {
                CommitUnansweredAndNotStored(phone);
                phone.StoreAtEachCommit(ContrastBlockOf(44, kNewContrast));
            },
            {Answer::Ignore},
            {17},
            kWholeWrite + Commits(5) + Strings({"block-info 5007", "chunk 0 30", "chunk 30 14"}),
            5,
            kNewContrast,
            "Contrast 42 not stored whole; write again."},
        OutcomeCase{"CommitAndReadBackUnanswered",
                    [](ScriptedPhone& phone) {
                        phone.Always(Req::WriteOk, {});
                        phone.Always(Req::BlockInfo, {});
                    },
                    {Answer::Ignore, Answer::Ignore},
                    {17, 5},
                    kWholeWrite + Commits(5) + Times(5, "block-info 5007"),
                    5,
                    kNewContrast,
                    "Contrast 42 may not be stored; read it."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test
