#include "session/block_read.h"

#include <gmock/gmock.h>

#include "link/frame.h"
#include "link/requests.h"
#include "session_fixture.h"
#include "support/case_name.h"

namespace velmora::test {
namespace {

using ::testing::ElementsAre;

constexpr std::uint8_t kInfoOp = 0x15;
constexpr std::uint8_t kDataOp = 0x14;

// ReadBlock and ReadContrast on an open line to a phone in service mode.
class BlockRead : public ::testing::Test, protected PhoneLine {
protected:
    BlockRead() {
        com.CommPort(QStringLiteral("COM1"));
        com.Settings(QStringLiteral("115200,n,8,1"));
        com.PortOpen(true);
        phone.block = ContrastBlockOf(45, 32);
    }

    // Answers every request of one kind ("block-info", "chunk") with what fn gives.
    void Answer(const char* kind, std::function<std::optional<ByteString>(int nth)> fn) {
        phone.answer = [kind, fn](const ByteString& request, int nth) -> std::optional<ByteString> {
            if (Describe(request).startsWith(QLatin1String(kind))) {
                return fn(nth);
            }
            return std::nullopt;
        };
    }

    bool Read(std::int16_t number = 5007) {
        return ReadBlock(link, view, number, data, attr, outcome);
    }

    ByteString data = Hex("DE AD");  // left over from an earlier read
    std::uint8_t attr = 0x77;
    std::int16_t outcome = kOutcomeDone;
};

struct ChunkCase {
    const char* name;
    int size;
    QStringList chunks;  // the chunk requests, "offset count"
};

class ChunkPlan : public BlockRead, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ChunkPlan, AsksForAtMostThirtyBytesFromWhereTheDataEnds) {
    phone.block = ContrastBlockOf(GetParam().size, 10);
    EXPECT_TRUE(Read());
    QStringList expected{QStringLiteral("block-info 5007")};
    for (const QString& c : GetParam().chunks) {
        expected << QStringLiteral("chunk ") + c;
    }
    EXPECT_EQ(Writes(), expected);
    EXPECT_EQ(data, phone.block);
    EXPECT_EQ(attr, phone.attr);
    EXPECT_EQ(outcome, kOutcomeDone);
    EXPECT_EQ(link.ReadState, 0);
    EXPECT_FALSE(timer.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Read, ChunkPlan,
                         ::testing::Values(ChunkCase{"Empty", 0, {"0 0"}},
                                           ChunkCase{"One", 1, {"0 1"}},
                                           ChunkCase{"Thirty", 30, {"0 30"}},
                                           ChunkCase{"FortyFive", 45, {"0 30", "30 15"}},
                                           ChunkCase{"Sixty", 60, {"0 30", "30 30"}},
                                           ChunkCase{"SixtyOne", 61, {"0 30", "30 30", "60 1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockRead, RequestsAreTheCheckedFramesOfTheHighCodes) {
    Read();
    ASSERT_EQ(com.Writes().size(), 3);
    EXPECT_EQ(com.Writes()[0], Hex("14 04 10 15 8F 13 89"));
    EXPECT_EQ(com.Writes()[1], Hex("14 08 1C 14 8F 13 00 00 1E 00 96"));
    EXPECT_EQ(com.Writes()[2], BlockDataQuery(5007, 30, 15));
}

TEST_F(BlockRead, BlocksBelowFiveThousandUseTheLowCodes) {
    for (std::int16_t number : {4999, 12, -3}) {
        com.ClearLog();
        Answer("block-info", [](int) { return SessionPhone::BlockInfoReply(0x05, 2, 0); });
        phone.answer = [](const ByteString& request, int) -> std::optional<ByteString> {
            return ByteAt(request, 3) == 0x05 ? SessionPhone::BlockInfoReply(0x05, 2, 0)
                                              : SessionPhone::ChunkReply(0x04, Hex("01 02"));
        };
        EXPECT_TRUE(Read(number)) << number;
        ASSERT_EQ(com.Writes().size(), 2);
        EXPECT_EQ(com.Writes()[0], MakeCheckedFrame(Hex("05") + WordBytes(number)));
        EXPECT_EQ(com.Writes()[1],
                  MakeCheckedFrame(Hex("04") + WordBytes(number) + Hex("00 00 02 00")));
        EXPECT_EQ(data, Hex("01 02"));
    }
}

TEST_F(BlockRead, ShortChunkMovesTheNextOffsetAndLongOneIsKeptWhole) {
    Answer("chunk", [this](int nth) -> std::optional<ByteString> {
        return nth == 0 ? SessionPhone::ChunkReply(kDataOp, phone.block.left(10))
                        : std::optional<ByteString>();
    });
    EXPECT_TRUE(Read());
    EXPECT_THAT(Writes(),
                ElementsAre(QStringLiteral("block-info 5007"), QStringLiteral("chunk 0 30"),
                            QStringLiteral("chunk 10 30"), QStringLiteral("chunk 40 5")));
    EXPECT_EQ(data, phone.block);

    com.ClearLog();
    const ByteString fifty = ContrastBlockOf(50, 1);
    Answer("chunk", [&](int) { return SessionPhone::ChunkReply(kDataOp, fifty); });
    EXPECT_TRUE(Read());
    EXPECT_THAT(Writes(),
                ElementsAre(QStringLiteral("block-info 5007"), QStringLiteral("chunk 0 30")));
    EXPECT_EQ(data, fifty) << "not cut back to the announced 45";
}

TEST_F(BlockRead, EndOfReadBeforeAnyChunkLeavesNoDataAndTheOutcomeAlone) {
    Answer("block-info", [](int) { return SessionPhone::EndOfRead(); });
    EXPECT_FALSE(Read());
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ(attr, 0x77);
    EXPECT_EQ(outcome, kOutcomeDone);
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_EQ(com.Writes().size(), 1);
}

TEST_F(BlockRead, EndOfReadAfterSomeChunksIsACutShortBlock) {
    Answer("chunk", [this](int nth) -> std::optional<ByteString> {
        return nth == 0 ? SessionPhone::ChunkReply(kDataOp, phone.block.left(30))
                        : SessionPhone::EndOfRead();
    });
    EXPECT_FALSE(Read());
    EXPECT_EQ(data, phone.block.left(30));
    EXPECT_EQ(attr, phone.attr);
    EXPECT_EQ(outcome, kOutcomeDone);
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_EQ(com.Writes().size(), 3) << "the read ends at once";

    BlockRecord block;
    com.ClearLog();
    EXPECT_EQ(ReadContrast(link, view, block, outcome), 0);
    EXPECT_EQ(outcome, kOutcomeAbort) << "its first byte is good, but the block is not whole";
}

// Replies that fail the check: the same request goes out again, five times in all before
// the user is asked.
struct BadReplyCase {
    const char* name;
    const char* kind;
    ByteString reply;
};

class BadReplies : public BlockRead, public ::testing::WithParamInterface<BadReplyCase> {};

TEST_P(BadReplies, AreResentFiveTimesThenAsked) {
    const ByteString bad = GetParam().reply;
    Answer(GetParam().kind, [bad](int) { return bad; });
    view.Answers({Answer::Abort});
    EXPECT_FALSE(Read());
    const QStringList writes = Writes();
    EXPECT_EQ(writes.count(writes.last()), 5) << writes.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(writes.last().startsWith(QLatin1String(GetParam().kind)));
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(outcome, kOutcomeAbort);
    if (bad.isEmpty()) {
        EXPECT_EQ(timer.ElapsedMs(), 5 * 1000) << "a second's wait for each send";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Read, BadReplies,
    ::testing::Values(
        BadReplyCase{"InfoSilent", "block-info", ByteString()},
        BadReplyCase{"InfoWrongTrailer", "block-info", Hex("14 05 11 15 2D 00 5A 00")},
        BadReplyCase{"InfoWrongEcho", "block-info", SessionPhone::BlockInfoReply(0x05, 45, 0)},
        BadReplyCase{"InfoWrongKind", "block-info", Hex("15 05 10 15 2D 00 5A 62")},
        // A wrong header check, noticed before the frame completes, and nothing else wrong.
        BadReplyCase{"InfoBadCheck", "block-info", Hex("14 06 2A 15 2D 00 5A")},
        // Good frames too short to hold the size and the attribute before the trailer.
        BadReplyCase{"InfoWithoutSize", "block-info", MakeCheckedFrame(Hex("15 2D"))},
        BadReplyCase{"InfoWithoutAttribute", "block-info", MakeCheckedFrame(Hex("15 2D 00"))},
        // 32768 bytes and more do not fit the phone's signed sizes.
        BadReplyCase{"InfoSizeTooLarge", "block-info",
                     SessionPhone::BlockInfoReply(kInfoOp, 0x8000, 0)},
        BadReplyCase{"ChunkSilent", "chunk", ByteString()},
        BadReplyCase{"ChunkWrongEcho", "chunk", SessionPhone::ChunkReply(0x04, Hex("20"))},
        BadReplyCase{"ChunkBadCheck", "chunk", Hex("14 06 06 14 AA")},
        // A good reply that brings no data bytes would repeat the request for ever.
        BadReplyCase{"ChunkWithoutData", "chunk", SessionPhone::ChunkReply(kDataOp, {})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockRead, SizeZeroAcceptsAChunkReplyWithoutData) {
    phone.block.clear();
    EXPECT_TRUE(Read());
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ(Writes().last(), QStringLiteral("chunk 0 0"));

    BlockRecord block;
    EXPECT_EQ(ReadContrast(link, view, block, outcome), 0);
    EXPECT_EQ(outcome, kOutcomeAbort) << "an empty block holds no contrast";
}

struct DialogCase {
    const char* name;
    const char* kind;  // the request that stays unanswered
    Answer answer;
    int sends;  // of that request
    std::int16_t outcome;
    std::uint8_t attr;
    int dialogs;
};

class Dialogs : public BlockRead, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(Dialogs, AnswerDecidesWhatTheReadDoesNext) {
    const DialogCase& c = GetParam();
    Answer(c.kind, [](int) { return ByteString(); });
    // Retry is followed by the default answer, Ignore.
    view.Answers({c.answer});
    EXPECT_FALSE(Read());
    EXPECT_EQ(Writes().count(Writes().last()), c.sends);
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ(attr, c.attr);
    EXPECT_EQ(outcome, c.outcome);
    ASSERT_EQ(view.messages.size(), c.dialogs);
}

INSTANTIATE_TEST_SUITE_P(
    Read, Dialogs,
    ::testing::Values(
        DialogCase{"InfoRetry", "block-info", Answer::Retry, 10, kOutcomeDone, 0x77, 2},
        DialogCase{"InfoIgnore", "block-info", Answer::Ignore, 5, kOutcomeDone, 0x77, 1},
        DialogCase{"InfoAbort", "block-info", Answer::Abort, 5, kOutcomeAbort, 0x77, 1},
        DialogCase{"ChunkRetry", "chunk", Answer::Retry, 10, kOutcomeDone, 0, 2},
        DialogCase{"ChunkIgnore", "chunk", Answer::Ignore, 5, kOutcomeDone, 0, 1},
        DialogCase{"ChunkAbort", "chunk", Answer::Abort, 5, kOutcomeAbort, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockRead, RetryResendsTheSameChunkAndGoesOnWhenItComes) {
    Answer("chunk", [this](int nth) -> std::optional<ByteString> {
        if (nth == 0) {
            return SessionPhone::ChunkReply(kDataOp, phone.block.left(30));
        }
        if (nth <= 5) {
            return ByteString();
        }
        return std::nullopt;
    });
    view.Answers({Answer::Retry});
    EXPECT_TRUE(Read());
    EXPECT_EQ(Writes().mid(2), QStringList(6, QStringLiteral("chunk 30 15")));
    EXPECT_EQ(data, phone.block);
    EXPECT_EQ(view.messages.size(), 1);
}

struct DialogTextCase {
    std::int16_t number;
    const char* kind;
    const char* firstLine;
};

class DialogTexts : public BlockRead, public ::testing::WithParamInterface<DialogTextCase> {};

TEST_P(DialogTexts, NameTheRequestAndTheBlock) {
    const DialogTextCase& c = GetParam();
    phone.answer = [&c](const ByteString& request, int) -> std::optional<ByteString> {
        const bool info = Describe(request).startsWith(QLatin1String("block-info"));
        if (info && QLatin1String(c.kind) == QLatin1String("chunk")) {
            return SessionPhone::BlockInfoReply(ByteAt(request, 3), 5, 0);
        }
        return ByteString();
    };
    Read(c.number);
    ASSERT_EQ(view.messages.size(), 1);
    const Message& m = view.messages[0];
    EXPECT_EQ(m.text, QString::fromUtf8(c.firstLine) +
                          QStringLiteral("\r\nYou can retry reading, skip this block or abort "
                                         "whole reading process."));
    EXPECT_EQ(m.title, QStringLiteral("Velmora"));
    EXPECT_EQ(m.icon, MessageIcon::Warning);
    EXPECT_EQ(m.buttons, MessageButtons::AbortRetryIgnore);
    EXPECT_EQ(m.defaultButton, Answer::Ignore);
}

INSTANTIATE_TEST_SUITE_P(
    Read, DialogTexts,
    ::testing::Values(
        DialogTextCase{5007, "block-info",
                       "Error №5 (BlockInfoQuery) while reading block № 5007..."},
        DialogTextCase{5007, "chunk", "Error №6 (BlockDataQuery) while reading block № 5007..."},
        DialogTextCase{0, "block-info", "Error №5 (BlockInfoQuery) while reading block № 0..."},
        DialogTextCase{-3, "chunk", "Error №6 (BlockDataQuery) while reading block №-3..."},
        DialogTextCase{-32768, "block-info",
                       "Error №5 (BlockInfoQuery) while reading block №-32768..."}),
    [](const auto& info) {
        return "Block" + TypedName(std::to_string(info.param.number)) + "_" +
               WordsName(info.param.kind);
    });

struct ContrastCase {
    std::uint8_t first;
    std::int16_t value;
    std::int16_t outcome;
};

class FirstByte : public BlockRead, public ::testing::WithParamInterface<ContrastCase> {};

TEST_P(FirstByte, IsTheContrastWhenItIsAtMostSixtyThree) {
    phone.block = ContrastBlockOf(45, GetParam().first);
    BlockRecord block{1234, Hex("01"), 9};
    EXPECT_EQ(ReadContrast(link, view, block, outcome), GetParam().value);
    EXPECT_EQ(outcome, GetParam().outcome);
    EXPECT_EQ(block.Data, phone.block);
    EXPECT_EQ(block.Attr, phone.attr);
    EXPECT_EQ(block.Number, GetParam().outcome == kOutcomeDone ? 5007 : 1234);
}

INSTANTIATE_TEST_SUITE_P(
    Read, FirstByte,
    ::testing::Values(ContrastCase{0, 0, kOutcomeDone}, ContrastCase{63, 63, kOutcomeDone},
                      ContrastCase{64, 0, kOutcomeAbort}, ContrastCase{255, 0, kOutcomeAbort}),
    [](const auto& info) { return "Byte" + std::to_string(info.param.first); });

TEST_F(BlockRead, LostLineEndsTheReadAtOnceWithoutADialog) {
    phone.afterWrite = [this](const ByteString& w) {
        if (Describe(w).startsWith(QLatin1String("chunk 30"))) {
            com.Lose();
        }
    };
    Answer("chunk", [](int nth) -> std::optional<ByteString> {
        return nth == 0 ? std::optional<ByteString>() : ByteString();
    });
    EXPECT_FALSE(Read());
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ(outcome, kOutcomeAbort);
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_EQ(Writes().last(), QStringLiteral("chunk 30 15"));
    EXPECT_EQ(Writes().size(), 3);
}

}  // namespace
}  // namespace velmora::test
