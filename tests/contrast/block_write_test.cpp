/*
 * Runs WriteBlock against a scripted phone on a hand-driven timer and judges each write by the
 * exact frames it puts on the line. A test first scripts the phone's answers and the user's
 * answers to message boxes, then calls Write, and afterwards compares the outcome, the port's log,
 * the boxes and the elapsed time. A write goes from the announcement through chunks of up to
 * twenty bytes to the commit, and a failing step is sent five times before a box asks how to go
 * on. The scripts have to be in place before Write, because it carries the write through to its
 * result.
 */
#include "session/block_write.h"

#include <gtest/gtest.h>

#include "support/phone_line.h"

namespace velmora::test {
namespace {

// Block 5007 of 45 bytes: 30 to 57, then 01 to 05.
const char* const kAnnounce45 = "14 07 13 11 8F 13 2D 00 00 A0";
// The bytes are kind 14, length 1A, check byte 0E, code 12, block number 8F 13 (5007, low byte
// first), offset 00 00, the data and a trailer. The length counts what follows the check byte: 1 +
// 2 + 2 + 20 + 1 = 26 = 1A. The check byte is the XOR of the two before it, 14 ^ 1A = 0E. The
// trailer is the XOR from the code to the last data byte, so a changed byte needs a new trailer.
const char* const kChunk0 =
    "14 1A 0E 12 8F 13 00 00 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 40 41 42 43 8E";
// The offset 14 is hex for 20. The twenty data bytes XOR to 00 here as they do in kChunk0, so the
// two trailers differ by the offset alone: 8E ^ 14 = 9A.
const char* const kChunk20 =
    "14 1A 0E 12 8F 13 14 00 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 9A";
// The last chunk carries just what is left, 45 - 40 = 5 bytes, without padding: its length is 1 +
// 2 + 2 + 5 + 1 = 11 = 0B.
const char* const kChunk40 = "14 0B 1F 12 8F 13 28 00 01 02 03 04 05 A7";
// The code and the high byte of the number are both 13 and cancel out, so the trailer is 13 ^ 8F ^
// 13 = 8F.
const char* const kCommit5007 = "14 04 10 13 8F 13 8F";

// Only Data is filled in. The number and the attribute stay at the defaults of BlockRecord, which
// the expected frames show to be 5007 and 0.
BlockRecord Block45() {
    BlockRecord b;
    for (int i = 0; i < 40; ++i) {
        b.Data += static_cast<char>(0x30 + i);
    }
    b.Data += Hex("01 02 03 04 05");
    return b;
}

// Each frame goes through Hex and back through HexText, so it is spelled just as Written spells
// the port's log, and a mismatch prints as readable hex.
QStringList Frames(std::initializer_list<const char*> frames) {
    QStringList out;
    for (const char* f : frames) {
        out << HexText(Hex(f));
    }
    return out;
}

QStringList Repeat(const char* frame, int times) {
    return QStringList(times, HexText(Hex(frame)));
}

// The whole write of Block45 as the phone gets it when it answers every step.
QStringList WholeWrite() {
    return Frames({kAnnounce45, kChunk0, kChunk20, kChunk40, kCommit5007});
}

// Takes the number between the first № and the next blank: "Error №15 (WBlockInfoQuery) while
// writing block № 5007..." gives 15, and the second № is not reached. A box without a № gives 0,
// so an unexpected box still lengthens the list and fails the comparison.
QList<int> ErrorNumbers(const FakeView& view) {
    QList<int> out;
    for (const Message& m : view.messages) {
        out << m.text.section(QStringLiteral("№"), 1, 1).section(QLatin1Char(' '), 0, 0).toInt();
    }
    return out;
}

// WriteBlock on an open line to a phone in service mode.
class BlockWrite : public ::testing::Test, protected PhoneLine {
protected:
    // The tests compare the whole port log and the timer's total with the write alone, so opening
    // the line must leave no frame in the log and no time on the timer.
    BlockWrite() { OpenInServiceMode(); }

    // How the write ended; nothing when it did not end.
    std::optional<Outcome> Write(const BlockRecord& block) {
        const std::optional<WriteResult> result = Await(WriteBlock(link, view, block));
        // A write that did not end gives nullopt, which equals no Outcome, so the comparison in
        // the test fails instead of reading a result that is not there.
        return result ? std::optional(result->outcome) : std::nullopt;
    }

    // Holds what was put on the port in sending order, resends included, whether or not the phone
    // answered.
    QStringList Written() const {
        QStringList out;
        for (const QByteArray& w : com.Writes()) {
            out << HexText(w);
        }
        return out;
    }
};

struct ChunkCase {
    const char* name;
    BlockRecord block;
    QStringList frames;
};

// Forty bytes fill two chunks exactly: the edge at which no third, empty chunk may follow.
BlockRecord Block40() {
    BlockRecord b = Block45();
    b.Data.truncate(40);
    return b;
}

// BlockWrite already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base. The other parameterized
// classes here do the same.
class WriteFrames : public BlockWrite, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(WriteFrames, BlocksGoOutInChunksOfTwenty) {
    const ChunkCase& c = GetParam();
    EXPECT_EQ(Write(c.block), Outcome::Done);
    EXPECT_EQ(Written(), c.frames);
    // One entry means one commit, holding the bytes and the attribute of the block. The outer
    // parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(phone.committed, (QList<StoredBlock>{{c.block.Data, c.block.Attr}}));
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_FALSE(link.Awaiting());
    EXPECT_EQ(timer.ElapsedMs(), 0) << "every step was answered at once";
}

// An empty block still sends one chunk, with offset 0 and no data, between its announcement and
// its commit. Block 1234 (D2 04) goes out with the codes 01, 02 and 03 where 5007 uses 11, 12 and
// 13, and its attribute 7 travels in the announcement.
INSTANTIATE_TEST_SUITE_P(
    Blocks, WriteFrames,
    ::testing::Values(
        ChunkCase{"FortyFiveBytes", Block45(), WholeWrite()},
        ChunkCase{"FortyBytes", Block40(),
                  Frames({"14 07 13 11 8F 13 28 00 00 A5", kChunk0, kChunk20, kCommit5007})},
        ChunkCase{
            "Empty", BlockRecord{},
            Frames({"14 07 13 11 8F 13 00 00 00 8D", "14 06 12 12 8F 13 00 00 8E", kCommit5007})},
        ChunkCase{"Below5000", BlockRecord{1234, Hex("AA BB CC"), 7},
                  Frames({"14 07 13 01 D2 04 03 00 07 D3", "14 09 1D 02 D2 04 00 00 AA BB CC 09",
                          "14 04 10 03 D2 04 D5"})}),
    [](const auto& info) { return std::string(info.param.name); });

// The phone says "still writing" (reply 50). After the announcement or a chunk the program
// waits again without a resend, up to twelve such replies for one send; after the commit
// it is a failed send.
struct BusyCase {
    const char* name;
    Req req;
    bool always;  // every request of that kind gets the answer, not just the first
    Burst answer;
    Answer choice;  // to a box, if one comes
    Outcome outcome;
    QStringList frames;
    QList<int> dialogs;
    qint64 elapsedMs;
};

// All the replies of the burst answer a single send. Without thenEcho the phone is silent after
// the last of them.
Burst BusyTimes(int n, std::optional<std::uint8_t> thenEcho = std::nullopt) {
    Burst b;
    for (int i = 0; i < n; ++i) {
        b << ScriptedPhone::Busy();
    }
    if (thenEcho) {
        b << ScriptedPhone::Echo(*thenEcho);
    }
    return b;
}

class StillWriting : public BlockWrite, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(StillWriting, IsWaitedOutWithinItsBound) {
    const BusyCase& c = GetParam();
    // A standing answer meets the resends too and so drives the step to its box. A queued one is
    // used up by the first request, after which the phone answers as usual and the write can
    // finish.
    if (c.always) {
        phone.Always(c.req, c.answer);
    } else {
        phone.Queue(c.req, {c.answer});
    }
    view.Answers({c.choice});
    EXPECT_EQ(Write(Block45()), c.outcome);
    EXPECT_EQ(Written(), c.frames);
    EXPECT_EQ(ErrorNumbers(view), c.dialogs);
    EXPECT_EQ(timer.ElapsedMs(), c.elapsedMs);
}

// The elapsed time tells the two kinds of failed send apart. Silence after a busy reply costs the
// full wait, 5 sends of 5000 ms = 25000 ms. Thirteen busy replies end a send at once, so five such
// sends take 0 ms. One busy reply to the commit also costs no time, but it shows as a second
// commit frame.
INSTANTIATE_TEST_SUITE_P(
    Steps, StillWriting,
    ::testing::Values(BusyCase{"ThenTheEchoToTheAnnouncement",
                               Req::WriteInfo,
                               false,
                               BusyTimes(1, 0x11),
                               Answer::Abort,
                               Outcome::Done,
                               WholeWrite(),
                               {},
                               0},
                      BusyCase{"ThenTheEchoToAChunk",
                               Req::WriteData,
                               false,
                               BusyTimes(1, 0x12),
                               Answer::Abort,
                               Outcome::Done,
                               WholeWrite(),
                               {},
                               0},
                      BusyCase{"TwelveTimesThenTheEcho",
                               Req::WriteInfo,
                               false,
                               BusyTimes(12, 0x11),
                               Answer::Abort,
                               Outcome::Done,
                               WholeWrite(),
                               {},
                               0},
                      // Each send waits once more after its "still writing", five seconds in vain;
                      // only after five sends is the user asked.
                      BusyCase{"ThenSilenceTakesNoAttempt",
                               Req::WriteInfo,
                               true,
                               BusyTimes(1),
                               Answer::Abort,
                               Outcome::Abort,
                               Repeat(kAnnounce45, 5),
                               {15},
                               5 * 5000},
                      // Thirteen in a row end the send without a further wait.
                      BusyCase{"ForEverEndsEachSendAfterTwelveMore",
                               Req::WriteData,
                               true,
                               BusyTimes(13),
                               Answer::Ignore,
                               Outcome::Skip,
                               Frames({kAnnounce45}) + Repeat(kChunk0, 5),
                               {16},
                               0},
                      BusyCase{"ToTheCommitIsAFailedSend",
                               Req::WriteOk,
                               false,
                               BusyTimes(1),
                               Answer::Abort,
                               Outcome::Done,
                               WholeWrite() + Frames({kCommit5007}),
                               {},
                               0}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected line contains №, which is not Latin-1, so the test has to read it with fromUtf8.
struct DialogCase {
    const char* name;
    Req silent;
    const char* firstLine;
};

class WriteDialogs : public BlockWrite, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(WriteDialogs, NameTheStepAndTheBlock) {
    // An empty burst is silence, and as a standing answer it covers all five sends of the step.
    phone.Always(GetParam().silent, {});
    view.Answers({Answer::Abort});
    Write(Block45());
    // A fatal check, because the next line indexes the list. One box also shows that Abort ended
    // the write without asking again.
    ASSERT_EQ(view.messages.size(), 1);
    const Message& m = view.messages[0];
    EXPECT_EQ(m.text, QString::fromUtf8(GetParam().firstLine) +
                          QStringLiteral("\r\nYou can retry writing, skip this block or "
                                         "abort whole writing process."));
    EXPECT_EQ(m.title, QStringLiteral("Velmora"));
    EXPECT_EQ(m.icon, MessageIcon::Warning);
    EXPECT_EQ(m.buttons, MessageButtons::AbortRetryIgnore);
    EXPECT_EQ(m.defaultButton, Answer::Ignore);
    // Five sends, five seconds each.
    const QList<Heard> sent = phone.Of(GetParam().silent);
    ASSERT_EQ(sent.size(), 5);
    // Five sends have four gaps between them; the wait after the fifth send ends in the box and is
    // not among them.
    EXPECT_EQ(Gaps(sent), QList<qint64>(4, 5000));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WriteDialogs,
    ::testing::Values(DialogCase{"Announcement", Req::WriteInfo,
                                 "Error №15 (WBlockInfoQuery) while writing block № 5007..."},
                      DialogCase{"Chunk", Req::WriteData,
                                 "Error №16 (WBlockDataQuery) while writing block № 5007..."},
                      DialogCase{"Commit", Req::WriteOk,
                                 "Error №17 (WBlockOKQuery) while writing block № 5007..."}),
    [](const auto& info) { return std::string(info.param.name); });

// A step the phone leaves unanswered: the first `times` requests of its kind, or all
// of them (times 0), after it has answered the first `answered` of them.
struct Unanswered {
    Req req;
    int times = 0;
    int answered = 0;
};

// The echo of a write step of block 5007.
QByteArray EchoTo(Req req) {
    // Any request other than WriteInfo and WriteData falls through to 13, so this may be called
    // only for the three write steps. The codes are those of block 5007; block 1234 would need 01
    // to 03.
    return ScriptedPhone::Echo(req == Req::WriteInfo ? 0x11 : req == Req::WriteData ? 0x12 : 0x13);
}

struct AnswerCase {
    const char* name;
    QList<Unanswered> silent;
    QList<Answer> answers;  // to the boxes, in order
    QList<int> dialogs;
    Outcome outcome;
    QStringList frames;
};

class BlockWriteAnswers : public BlockWrite, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(BlockWriteAnswers, DecideHowTheWriteGoesOn) {
    const AnswerCase& c = GetParam();
    for (const Unanswered& u : c.silent) {
        // Queued answers are used up before the standing one. With {WriteData, 0, 2} the chunks at
        // 0 and 20 are echoed and the one at 40 meets silence. With {WriteData, 5} five sends of
        // the first chunk fail, and after a Retry the sixth gets the phone's usual echo.
        phone.Queue(u.req, u.answered, {EchoTo(u.req)});
        if (u.times == 0) {
            phone.Always(u.req, {});
        } else {
            phone.Queue(u.req, u.times, {});
        }
    }
    view.Answers(c.answers);
    EXPECT_EQ(Write(Block45()), c.outcome);
    EXPECT_EQ(ErrorNumbers(view), c.dialogs);
    EXPECT_EQ(Written(), c.frames);
    // The phone stores what a commit finds: only ever the whole block.
    for (const StoredBlock& stored : phone.committed) {
        EXPECT_EQ(HexText(stored.data), HexText(Block45().Data)) << "a block committed unsent";
    }
}

// Retry gives the same step five fresh sends and does not start the write over. Ten silent sends
// therefore make two boxes, and five silent ones followed by an answer make six frames and one
// box. In RetryAtAChunkThenTheCommitAsks the announcement appears once, although the first chunk
// went out six times.
INSTANTIATE_TEST_SUITE_P(
    Steps, BlockWriteAnswers,
    ::testing::Values(
        AnswerCase{"IgnoreAtAnnouncementSendsNothingMore",
                   {{Req::WriteInfo}},
                   {Answer::Ignore},
                   {15},
                   Outcome::Skip,
                   Repeat(kAnnounce45, 5)},
        AnswerCase{"AbortAtAnnouncementSendsNothingMore",
                   {{Req::WriteInfo}},
                   {Answer::Abort},
                   {15},
                   Outcome::Abort,
                   Repeat(kAnnounce45, 5)},
        // A chunk given up ends the write: no commit goes out, so the phone keeps its block.
        AnswerCase{"IgnoreAtAChunkSendsNoCommit",
                   {{Req::WriteData}},
                   {Answer::Ignore},
                   {16},
                   Outcome::Skip,
                   Frames({kAnnounce45}) + Repeat(kChunk0, 5)},
        AnswerCase{"AbortAtAChunkSendsNoCommit",
                   {{Req::WriteData}},
                   {Answer::Abort},
                   {16},
                   Outcome::Abort,
                   Frames({kAnnounce45}) + Repeat(kChunk0, 5)},
        AnswerCase{"IgnoreAtTheLastChunkSendsNoCommit",
                   {{Req::WriteData, 0, 2}},
                   {Answer::Ignore},
                   {16},
                   Outcome::Skip,
                   Frames({kAnnounce45, kChunk0, kChunk20}) + Repeat(kChunk40, 5)},
        AnswerCase{"AbortAtTheLastChunkSendsNoCommit",
                   {{Req::WriteData, 0, 2}},
                   {Answer::Abort},
                   {16},
                   Outcome::Abort,
                   Frames({kAnnounce45, kChunk0, kChunk20}) + Repeat(kChunk40, 5)},
        AnswerCase{"CommitFailingAsksFirstTime",
                   {{Req::WriteOk}},
                   {Answer::Ignore},
                   {17},
                   Outcome::Skip,
                   Frames({kAnnounce45, kChunk0, kChunk20, kChunk40}) + Repeat(kCommit5007, 5)},
        AnswerCase{"RetryAtAnnouncementSendsFiveMore",
                   {{Req::WriteInfo}},
                   {Answer::Retry, Answer::Abort},
                   {15, 15},
                   Outcome::Abort,
                   Repeat(kAnnounce45, 10)},
        AnswerCase{"RetryAtChunkSendsFiveMore",
                   {{Req::WriteData}},
                   {Answer::Retry, Answer::Ignore},
                   {16, 16},
                   Outcome::Skip,
                   Frames({kAnnounce45}) + Repeat(kChunk0, 10)},
        AnswerCase{"RetryAtCommitSendsFiveMore",
                   {{Req::WriteOk}},
                   {Answer::Retry, Answer::Abort},
                   {17, 17},
                   Outcome::Abort,
                   Frames({kAnnounce45, kChunk0, kChunk20, kChunk40}) + Repeat(kCommit5007, 10)},
        // A Retry earlier in the write leaves the commit free to ask.
        AnswerCase{"RetryAtAChunkThenTheCommitAsks",
                   {{Req::WriteData, 5}, {Req::WriteOk}},
                   {Answer::Retry, Answer::Ignore},
                   {16, 17},
                   Outcome::Skip,
                   Frames({kAnnounce45}) + Repeat(kChunk0, 6) + Frames({kChunk20, kChunk40}) +
                       Repeat(kCommit5007, 5)},
        AnswerCase{"RetryAtTheAnnouncementThenTheCommitAsks",
                   {{Req::WriteInfo, 5}, {Req::WriteOk}},
                   {Answer::Retry, Answer::Abort},
                   {15, 17},
                   Outcome::Abort,
                   Repeat(kAnnounce45, 6) + Frames({kChunk0, kChunk20, kChunk40}) +
                       Repeat(kCommit5007, 5)}),
    [](const auto& info) { return std::string(info.param.name); });

// The commit's first answer, judged by every test; the phone answers no commit after it.
struct CommitCase {
    const char* name;
    const char* answer;
    bool acknowledged;
};

class CommitAnswers : public BlockWrite, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(CommitAnswers, AreJudgedByEveryTest) {
    // The case's answer meets the first commit and silence meets the rest. An accepted answer thus
    // leaves one commit on the line; a rejected one is followed by four unanswered resends, which
    // makes five, and then the box.
    phone.Queue(Req::WriteOk, {{Hex(GetParam().answer)}});
    phone.Always(Req::WriteOk, {});
    view.Answers({Answer::Abort});
    const std::optional<Outcome> outcome = Write(Block45());
    EXPECT_EQ(view.messages.isEmpty(), GetParam().acknowledged);
    EXPECT_EQ(outcome, GetParam().acknowledged ? Outcome::Done : Outcome::Abort);
    EXPECT_EQ(phone.Of(Req::WriteOk).size(), GetParam().acknowledged ? 1 : 5);
}

// Each rejected answer breaks a particular rule. BadCheckByte has 04 where 14 ^ 03 = 17 belongs.
// WrongTrailer has 00 where 13 ^ 8F ^ 13 = 8F belongs. WrongKind starts with 15 but has a matching
// check byte, 15 ^ 04 = 11, so the kind alone gives it away. FourBytesOtherCode echoes 12, the
// code of a chunk, instead of 13.
INSTANTIATE_TEST_SUITE_P(
    Steps, CommitAnswers,
    ::testing::Values(CommitCase{"Echo", "14 04 10 13 8F 13 8F", true},
                      // Four bytes that make a good header and echo the code pass: the trailer test
                      // then covers every byte. Three never pass.
                      CommitCase{"FourBytesOfTheEcho", "14 02 16 13", true},
                      CommitCase{"ThreeBytes", "14 02 16", false},
                      CommitCase{"FourBytesOtherCode", "14 02 16 12", false},
                      // A wrong check byte that the wait noticed fails the answer even where the
                      // bytes would pass every other test.
                      CommitCase{"BadCheckByte", "14 03 04 13 00", false},
                      // A whole answer fails on its trailer alone, or on its kind alone.
                      CommitCase{"WrongTrailer", "14 04 10 13 8F 13 00", false},
                      CommitCase{"WrongKind", "15 04 11 13 8F 13 8F", false}),
    [](const auto& info) { return std::string(info.param.name); });

class WriteCut : public BlockWrite, public ::testing::WithParamInterface<bool> {};

// The line goes, or the program ends, during the second chunk's wait: nothing more goes
// out and no box is shown.
TEST_P(WriteCut, StopsAtOnce) {
    const bool lost = GetParam();
    phone.onHeard = [this, lost](const Heard& h) {
        // Offset 20 picks out the second chunk. By then the announcement and one chunk have been
        // answered, so the cut falls in the middle of a block.
        if (h.req == Req::WriteData && h.offset == 20) {
            if (lost) {
                com.Lose();
            } else {
                link.SetEnding();
            }
        }
    };
    phone.Always(Req::WriteData, {});
    // The one queued echo goes to the first chunk, ahead of the standing silence. The second chunk
    // gets no answer, so the write is still waiting when the cut comes.
    phone.Queue(Req::WriteData, {{ScriptedPhone::Echo(0x12)}});
    EXPECT_EQ(Write(Block45()), Outcome::Abort);
    // The second chunk appears once: the cut wait is not taken for a failed send, which would have
    // been repeated.
    EXPECT_EQ(Written(), Frames({kAnnounce45, kChunk0, kChunk20}));
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_FALSE(link.Awaiting());
}

INSTANTIATE_TEST_SUITE_P(Steps, WriteCut, ::testing::Values(true, false), [](const auto& info) {
    return std::string(info.param ? "LineLost" : "ProgramEnding");
});

TEST_F(BlockWrite, WithContrastWritesACopyWithTheNewFirstByte) {
    const BlockRecord read = Block45();
    // Zero is a valid contrast, so it must give a block to write and not be mistaken for having no
    // value.
    const std::optional<BlockRecord> copy = WithContrast(read, 0);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Write(*copy), Outcome::Done);
    // The expectation is built from the block that was read: its first byte 30 becomes 00 and the
    // other 44 bytes have to arrive unchanged.
    QByteArray expected = read.Data;
    expected[0] = 0;
    EXPECT_EQ(phone.committed, (QList<StoredBlock>{{expected, 0}}));
}

TEST_F(BlockWrite, WithContrastOfAnEmptyBlockGivesNothingToWrite) {
    // An empty block has no first byte to hold the contrast. The check matters because WriteBlock
    // itself does not refuse an empty block: it would announce it and commit it.
    EXPECT_FALSE(WithContrast(BlockRecord{}, 30));
}

}  // namespace
}  // namespace velmora::test
