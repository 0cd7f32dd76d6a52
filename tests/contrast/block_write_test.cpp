#include "session/block_write.h"

#include <gtest/gtest.h>

#include "phone_line.h"

namespace velmora::test {
namespace {

constexpr std::uint8_t kAnnounce = 0x11;
constexpr std::uint8_t kChunk = 0x12;
constexpr std::uint8_t kCommit = 0x13;

const char* const kAnnounce45 = "14 07 13 11 8F 13 2D 00 00 A0";
const char* const kChunk0 =
    "14 1A 0E 12 8F 13 00 00 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 40 41 42 43 8E";
const char* const kChunk20 =
    "14 1A 0E 12 8F 13 14 00 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 9A";
const char* const kChunk40 = "14 0B 1F 12 8F 13 28 00 01 02 03 04 05 A7";
const char* const kCommit5007 = "14 04 10 13 8F 13 8F";

// Block 5007 of 45 bytes: 30 to 57, then 01 to 05.
BlockRecord Block45() {
    BlockRecord b;
    for (int i = 0; i < 40; ++i) {
        b.Data += static_cast<char>(0x30 + i);
    }
    b.Data += Hex("01 02 03 04 05");
    return b;
}

QStringList Written(const PhoneLine& line) {
    QStringList out;
    for (const ByteString& w : line.com.Writes()) {
        out << HexBytes(w);
    }
    return out;
}

QStringList Frames(std::initializer_list<const char*> frames) {
    QStringList out;
    for (const char* f : frames) {
        out << HexBytes(Hex(f));
    }
    return out;
}

QStringList Repeat(const char* frame, int times) {
    QStringList out;
    for (int i = 0; i < times; ++i) {
        out << HexBytes(Hex(frame));
    }
    return out;
}

QList<int> ErrorNumbers(const FakeView& view) {
    QList<int> out;
    for (const Message& m : view.messages) {
        out << m.text.section(QStringLiteral("№"), 1, 1).section(QLatin1Char(' '), 0, 0).toInt();
    }
    return out;
}

std::int16_t Write(PhoneLine& line, const BlockRecord& block) {
    std::int16_t outcome = kOutcomeDone;
    WriteBlock(line.link, line.view, block, outcome);
    return outcome;
}

TEST(BlockWrite, BlocksGoOutInChunksOfTwenty) {
    struct Case {
        const char* name;
        BlockRecord block;
        QStringList frames;
    };
    BlockRecord block40 = Block45();
    block40.Data.truncate(40);
    BlockRecord low;
    low.Number = 1234;
    low.Data = Hex("AA BB CC");
    low.Attr = 7;
    const Case cases[] = {
        {"45 bytes", Block45(), Frames({kAnnounce45, kChunk0, kChunk20, kChunk40, kCommit5007})},
        {"40 bytes", block40,
         Frames({"14 07 13 11 8F 13 28 00 00 A5", kChunk0, kChunk20, kCommit5007})},
        {"empty", BlockRecord{},
         Frames({"14 07 13 11 8F 13 00 00 00 8D", "14 06 12 12 8F 13 00 00 8E", kCommit5007})},
        {"below 5000", low,
         Frames({"14 07 13 01 D2 04 03 00 07 D3", "14 09 1D 02 D2 04 00 00 AA BB CC 09",
                 "14 04 10 03 D2 04 D5"})},
    };
    for (const Case& c : cases) {
        PhoneLine line;
        EXPECT_EQ(Write(line, c.block), kOutcomeDone) << c.name;
        EXPECT_EQ(Written(line), c.frames) << c.name;
        EXPECT_TRUE(line.view.messages.isEmpty()) << c.name;
        EXPECT_EQ(line.link.ReadState, 0) << c.name;
    }
}

TEST(BlockWrite, OnlyTheCommitIsArmedBeforeItsWrite) {
    PhoneLine line;
    QList<int> thresholds;
    auto answer = line.com.onOutput;
    line.com.onOutput = [&](const ByteString& request) {
        thresholds << line.com.RThreshold();
        answer(request);
    };
    Write(line, Block45());
    EXPECT_EQ(thresholds, (QList<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(line.phone.committed, QList<ByteString>{Block45().Data});
}

TEST(BlockWrite, StillWritingIsWaitedOutWithoutResending) {
    for (std::uint8_t code : {kAnnounce, kChunk}) {
        PhoneLine line;
        line.phone.Queue(code, {{ScriptedPhone::Busy(), ScriptedPhone::Echo(code)}});
        EXPECT_EQ(Write(line, Block45()), kOutcomeDone);
        EXPECT_EQ(Written(line), Frames({kAnnounce45, kChunk0, kChunk20, kChunk40, kCommit5007}));
        EXPECT_EQ(line.phone.busyTaken, 1);
    }
}

TEST(BlockWrite, StillWritingTakesNoAttempt) {
    // Every send is answered "still writing", then nothing: five sends fail, each after
    // its second wait, and only then is the user asked.
    PhoneLine line;
    line.phone.Always(kAnnounce, {ScriptedPhone::Busy()});
    line.view.Answers({Answer::Abort});
    EXPECT_EQ(Write(line, Block45()), kOutcomeAbort);
    EXPECT_EQ(Written(line), Repeat(kAnnounce45, kWriteTries));
    EXPECT_EQ(line.phone.busyTaken, kWriteTries);
    EXPECT_EQ(line.timer.Firings(), 2 * kWriteTries) << "two waits for each send";
    EXPECT_EQ(line.timer.ElapsedMs(), 2 * 5 * 5000) << "each wait lasts five seconds";
    EXPECT_EQ(ErrorNumbers(line.view), QList<int>{15});
}

TEST(BlockWrite, StillWritingToTheCommitIsAFailedSend) {
    // The answer that follows "still writing" is not waited for: the commit goes again.
    PhoneLine line;
    line.phone.Queue(kCommit, {{ScriptedPhone::Busy(), ScriptedPhone::Echo(kCommit)}});
    EXPECT_EQ(Write(line, Block45()), kOutcomeDone);
    const QStringList w = Written(line);
    EXPECT_EQ(w.mid(w.size() - 2), Repeat(kCommit5007, 2));
    EXPECT_TRUE(line.view.messages.isEmpty());
}

TEST(BlockWrite, StillWritingIsBounded) {
    {
        // As many as the bound allows, then the answer: one send.
        PhoneLine line;
        ScriptedPhone::Burst burst(kMaxBusyReplies, ScriptedPhone::Busy());
        burst << ScriptedPhone::Echo(kAnnounce);
        line.phone.Queue(kAnnounce, {burst});
        EXPECT_EQ(Write(line, Block45()), kOutcomeDone);
        EXPECT_EQ(Written(line).count(HexBytes(Hex(kAnnounce45))), 1);
        EXPECT_EQ(line.phone.busyTaken, kMaxBusyReplies);
    }
    {
        // A phone that never stops saying so: each send ends after the bound, and after
        // five sends the user is asked. With auto fire every wait sees the timer fire
        // once, so the firings count the waits: one more wait for a send after its last
        // "still writing" would show here.
        PhoneLine line;
        line.phone.Always(kChunk, ScriptedPhone::Burst(kMaxBusyReplies + 1, ScriptedPhone::Busy()));
        line.view.Answers({Answer::Ignore});
        EXPECT_EQ(Write(line, Block45()), kOutcomeSkip);
        EXPECT_EQ(Written(line).count(HexBytes(Hex(kChunk0))), kWriteTries);
        EXPECT_EQ(line.phone.busyTaken, kWriteTries * (kMaxBusyReplies + 1));
        EXPECT_EQ(line.timer.Firings(), 1 + kWriteTries * (kMaxBusyReplies + 1) + 1)
            << "the announcement, the chunk's sends, the commit";
        EXPECT_EQ(ErrorNumbers(line.view), QList<int>{16});
    }
}

TEST(BlockWrite, DialogsNameTheStepAndTheBlock) {
    const struct {
        std::uint8_t failing;
        const char* text;
    } cases[] = {
        {kAnnounce, "Error №15 (WBlockInfoQuery) while writing block № 5007..."},
        {kChunk, "Error №16 (WBlockDataQuery) while writing block № 5007..."},
        {kCommit, "Error №17 (WBlockOKQuery) while writing block № 5007..."},
    };
    for (const auto& c : cases) {
        PhoneLine line;
        line.phone.Always(c.failing, {});
        line.view.Answers({Answer::Abort});
        Write(line, Block45());
        ASSERT_EQ(line.view.messages.size(), 1);
        const Message& m = line.view.messages[0];
        EXPECT_EQ(m.text, QString::fromUtf8(c.text) +
                              QStringLiteral("\r\nYou can retry writing, skip this block or "
                                             "abort whole writing process."));
        EXPECT_EQ(m.title, QStringLiteral("Velmora"));
        EXPECT_EQ(m.icon, MessageIcon::Warning);
        EXPECT_EQ(m.buttons, MessageButtons::AbortRetryIgnore);
        EXPECT_EQ(m.defaultButton, Answer::Ignore);
    }
}

struct AnswerCase {
    const char* name;
    QList<std::uint8_t> silent;  // codes the phone never answers
    QList<Answer> answers;       // to the boxes, in order
    QList<int> dialogs;
    std::int16_t outcome;
    QStringList frames;
};

void SetAnswers(FakeView& view, const QList<Answer>& a) {
    ASSERT_LE(a.size(), 2);
    if (a.size() == 1) {
        view.Answers({a[0]});
    } else if (a.size() == 2) {
        view.Answers({a[0], a[1]});
    }
}

class BlockWriteAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(BlockWriteAnswers, DecideHowTheWriteGoesOn) {
    const AnswerCase& c = GetParam();
    PhoneLine line;
    for (std::uint8_t code : c.silent) {
        line.phone.Always(code, {});
    }
    SetAnswers(line.view, c.answers);
    EXPECT_EQ(Write(line, Block45()), c.outcome);
    EXPECT_EQ(ErrorNumbers(line.view), c.dialogs);
    EXPECT_EQ(Written(line), c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BlockWriteAnswers,
    ::testing::Values(
        AnswerCase{"IgnoreAtAnnouncementSendsNothingMore",
                   {kAnnounce},
                   {Answer::Ignore},
                   {15},
                   kOutcomeSkip,
                   Repeat(kAnnounce45, 5)},
        AnswerCase{"AbortAtAnnouncementSendsNothingMore",
                   {kAnnounce},
                   {Answer::Abort},
                   {15},
                   kOutcomeAbort,
                   Repeat(kAnnounce45, 5)},
        AnswerCase{"IgnoreAtChunkStillCommits",
                   {kChunk},
                   {Answer::Ignore},
                   {16},
                   kOutcomeSkip,
                   Frames({kAnnounce45}) + Repeat(kChunk0, 5) + Frames({kCommit5007})},
        AnswerCase{"AbortAtChunkStillCommits",
                   {kChunk},
                   {Answer::Abort},
                   {16},
                   kOutcomeAbort,
                   Frames({kAnnounce45}) + Repeat(kChunk0, 5) + Frames({kCommit5007})},
        AnswerCase{"IgnoreAtChunkThenNoCommitDialog",
                   {kChunk, kCommit},
                   {Answer::Ignore},
                   {16},
                   kOutcomeSkip,
                   Frames({kAnnounce45}) + Repeat(kChunk0, 5) + Repeat(kCommit5007, 5)},
        AnswerCase{"AbortAtChunkThenNoCommitDialog",
                   {kChunk, kCommit},
                   {Answer::Abort},
                   {16},
                   kOutcomeAbort,
                   Frames({kAnnounce45}) + Repeat(kChunk0, 5) + Repeat(kCommit5007, 5)},
        AnswerCase{"CommitFailingAsksFirstTime",
                   {kCommit},
                   {Answer::Ignore},
                   {17},
                   kOutcomeSkip,
                   Frames({kAnnounce45, kChunk0, kChunk20, kChunk40}) + Repeat(kCommit5007, 5)},
        AnswerCase{"RetryAtAnnouncementSendsFiveMore",
                   {kAnnounce},
                   {Answer::Retry, Answer::Abort},
                   {15, 15},
                   kOutcomeAbort,
                   Repeat(kAnnounce45, 10)},
        AnswerCase{"RetryAtChunkSendsFiveMore",
                   {kChunk},
                   {Answer::Retry, Answer::Ignore},
                   {16, 16},
                   kOutcomeSkip,
                   Frames({kAnnounce45}) + Repeat(kChunk0, 10) + Frames({kCommit5007})},
        AnswerCase{"RetryAtCommitSendsFiveMore",
                   {kCommit},
                   {Answer::Retry, Answer::Abort},
                   {17, 17},
                   kOutcomeAbort,
                   Frames({kAnnounce45, kChunk0, kChunk20, kChunk40}) + Repeat(kCommit5007, 10)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlockWrite, RetryAtAChunkLeavesTheCommitFreeToAsk) {
    PhoneLine line;
    ScriptedPhone::Burst silence;
    line.phone.Queue(kChunk, {silence, silence, silence, silence, silence});
    line.phone.Always(kCommit, {});
    line.view.Answers({Answer::Retry, Answer::Ignore});
    EXPECT_EQ(Write(line, Block45()), kOutcomeSkip);
    EXPECT_EQ(ErrorNumbers(line.view), (QList<int>{16, 17}));
    EXPECT_EQ(Written(line), Frames({kAnnounce45}) + Repeat(kChunk0, 6) +
                                 Frames({kChunk20, kChunk40}) + Repeat(kCommit5007, 5));
}

TEST(BlockWrite, RetryAtTheAnnouncementLeavesTheCommitFreeToAsk) {
    PhoneLine line;
    ScriptedPhone::Burst silence;
    line.phone.Queue(kAnnounce, {silence, silence, silence, silence, silence});
    line.phone.Always(kCommit, {});
    line.view.Answers({Answer::Retry, Answer::Abort});
    EXPECT_EQ(Write(line, Block45()), kOutcomeAbort);
    EXPECT_EQ(ErrorNumbers(line.view), (QList<int>{15, 17}));
}

TEST(BlockWrite, CommitAnswersAreJudgedByEveryTest) {
    // Four bytes that make a good header and echo the code pass: the trailer test then
    // covers every byte. Three never pass. A wrong check byte that the wait noticed fails
    // the answer even where the bytes would pass every other test. A whole answer fails on
    // its trailer alone, or on its kind alone.
    struct Case {
        const char* answer;
        bool acknowledged;
    } cases[] = {
        {"14 04 10 13 8F 13 8F", true}, {"14 02 16 13", true},     {"14 02 16", false},
        {"14 02 16 12", false},         {"14 03 04 13 00", false}, {"14 04 10 13 8F 13 00", false},
        {"15 04 11 13 8F 13 8F", false}};
    for (const Case& c : cases) {
        PhoneLine line;
        line.phone.Queue(kCommit, {{Hex(c.answer)}});
        line.phone.Always(kCommit, {});
        line.view.Answers({Answer::Abort});
        Write(line, Block45());
        EXPECT_EQ(line.view.messages.isEmpty(), c.acknowledged) << c.answer;
    }
}

TEST(BlockWrite, LostLineOrEndingStopsAtOnce) {
    const std::function<void(PhoneLine&)> stops[] = {
        [](PhoneLine& line) { line.com.Lose(); },
        [](PhoneLine& line) { line.link.SetEnding(); },
    };
    for (const auto& stop : stops) {
        PhoneLine line;
        auto answer = line.com.onOutput;
        line.com.onOutput = [&](const ByteString& request) {
            if (line.com.Writes().size() == 3) {
                stop(line);  // during the second chunk
                return;
            }
            answer(request);
        };
        EXPECT_EQ(Write(line, Block45()), kOutcomeAbort);
        EXPECT_EQ(Written(line), Frames({kAnnounce45, kChunk0, kChunk20}));
        EXPECT_TRUE(line.view.messages.isEmpty());
        EXPECT_EQ(line.link.ReadState, 0);
    }
}

TEST(WriteContrast, WritesACopyWithTheNewFirstByte) {
    PhoneLine line;
    const BlockRecord read = Block45();
    std::int16_t outcome = kOutcomeDone;
    WriteContrast(line.link, line.view, 0, read, outcome);
    EXPECT_EQ(outcome, kOutcomeDone);
    ByteString expected = read.Data;
    expected[0] = 0;
    EXPECT_EQ(line.phone.committed, QList<ByteString>{expected});
}

TEST(WriteContrast, AnEmptyBlockIsNotWritten) {
    PhoneLine line;
    std::int16_t outcome = kOutcomeDone;
    WriteContrast(line.link, line.view, 30, BlockRecord{}, outcome);
    EXPECT_TRUE(line.com.Writes().isEmpty());
    EXPECT_EQ(outcome, kOutcomeDone);
}

}  // namespace
}  // namespace velmora::test
