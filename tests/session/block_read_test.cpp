/*
 * Checks how a block, and the contrast in its first byte, is read from a phone in service mode. A
 * scripted phone hears each request and answers from its stored blocks unless a test has queued or
 * fixed other replies, while a scripted view answers the dialogs. A read first asks for the
 * block's size and attribute, then for chunks until it has the announced size. The tests compare
 * the log of requests with the result, where the outcome says whether to go on and a separate flag
 * says whether the block is whole. Replies must be set up before the read starts.
 */
#include "session/block_read.h"

#include <gmock/gmock.h>

#include "support/session_fixture.h"

namespace velmora::test {
namespace {

// The operation code of block 5007's data read, as the phone echoes it.
constexpr std::uint8_t kDataOp = 0x14;

// ReadBlock and ReadContrast on an open line to a phone in service mode.
class BlockRead : public ::testing::Test, protected PhoneLine {
protected:
    // The attribute is 0x5A and not 0, so a result that carries it can be told from one left
    // empty.
    BlockRead() {
        OpenInServiceMode();
        phone.ContrastBlock() = StoredBlock{ContrastBlockOf(45, 32), 0x5A};
    }

    // A reference into the phone's own block: assigning to it changes what the phone will send and
    // leaves the attribute alone.
    QByteArray& Stored() { return phone.ContrastBlock().data; }

    // A read that gives no value turns into an empty ReadResult, so the checks after it fail in
    // the ordinary way and nothing is dereferenced.
    ReadResult Read(std::int16_t number = 5007) {
        return Await(ReadBlock(link, view, number)).value_or(ReadResult{});
    }
    ReadResult Contrast() { return Await(ReadContrast(link, view)).value_or(ReadResult{}); }

    // The read is over: no wait is left behind.
    void ExpectNoWait() const {
        EXPECT_FALSE(link.Awaiting());
        EXPECT_FALSE(timer.Enabled());
    }
};

struct ChunkCase {
    const char* name;
    int size;
    QStringList chunks;  // the chunk requests, "offset count"
};

class ChunkPlan : public BlockRead, public ::testing::WithParamInterface<ChunkCase> {};

// Each request starts where the data so far ends and asks for what is left, at most 30. For 61
// bytes that is 30 from 0, 30 from 30 and 1 from 60.
TEST_P(ChunkPlan, AsksForAtMostThirtyBytesFromWhereTheDataEnds) {
    Stored() = ContrastBlockOf(GetParam().size, 10);
    const ReadResult r = Read();
    QStringList expected{QStringLiteral("block-info 5007")};
    for (const QString& c : GetParam().chunks) {
        expected << QStringLiteral("chunk ") + c;
    }
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(r.block, (BlockRecord{5007, Stored(), 0x5A}));
    EXPECT_TRUE(r.whole);
    EXPECT_EQ(r.outcome, Outcome::Done);
    ExpectNoWait();
}

// 30 and 60 guard against an extra empty request after an exact multiple. Size 0 is the exception:
// it still sends one request, for 0 bytes from 0.
INSTANTIATE_TEST_SUITE_P(Read, ChunkPlan,
                         ::testing::Values(ChunkCase{"Empty", 0, {"0 0"}},
                                           ChunkCase{"One", 1, {"0 1"}},
                                           ChunkCase{"Thirty", 30, {"0 30"}},
                                           ChunkCase{"FortyFive", 45, {"0 30", "30 15"}},
                                           ChunkCase{"Sixty", 60, {"0 30", "30 30"}},
                                           ChunkCase{"SixtyOne", 61, {"0 30", "30 30", "60 1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected frames are written out in hex, so they are checked byte for byte and not through
// the code that builds them.
struct FramesCase {
    const char* name;
    std::int16_t number;
    const char* info;
    const char* firstChunk;
};

class ReadFrames : public BlockRead, public ::testing::WithParamInterface<FramesCase> {};

// Blocks from 5000 on use the codes 15 and 14, the others 05 and 04; a negative number
// counts as below 5000.
TEST_P(ReadFrames, AreCheckedFramesWithTheCodeForTheBlockNumber) {
    const FramesCase& c = GetParam();
    // Two bytes fit one chunk, so the whole read is two writes: the info request and one chunk
    // request.
    phone.blocks[c.number] = StoredBlock{Hex("01 02"), 3};
    const ReadResult r = Read(c.number);
    ASSERT_EQ(com.Writes().size(), 2);
    EXPECT_EQ(com.Writes()[0], Hex(c.info));
    EXPECT_EQ(com.Writes()[1], Hex(c.firstChunk));
    EXPECT_EQ(r.block, (BlockRecord{c.number, Hex("01 02"), 3}));
    EXPECT_TRUE(r.whole);
}

// In 14 04 10 15 8F 13 89, 04 counts the bytes after the header and 10 is 14 xor 04. The block
// number goes low byte first, 5007 being 138F hex, and the trailer 89 is 15 xor 8F xor 13. Chunk
// requests add offset and count, also low byte first. 5000 and 4999 sit on either side of the code
// change, and -3 goes out as FD FF.
INSTANTIATE_TEST_SUITE_P(
    Read, ReadFrames,
    ::testing::Values(
        FramesCase{"Block5007", 5007, "14 04 10 15 8F 13 89", "14 08 1C 14 8F 13 00 00 02 00 8A"},
        FramesCase{"Block5000", 5000, "14 04 10 15 88 13 8E", "14 08 1C 14 88 13 00 00 02 00 8D"},
        FramesCase{"Block4999", 4999, "14 04 10 05 87 13 91", "14 08 1C 04 87 13 00 00 02 00 92"},
        FramesCase{"Block12", 12, "14 04 10 05 0C 00 09", "14 08 1C 04 0C 00 00 00 02 00 0A"},
        FramesCase{"BlockMinus3", -3, "14 04 10 05 FD FF 07", "14 08 1C 04 FD FF 00 00 02 00 04"}),
    [](const auto& info) { return std::string(info.param.name); });

// 1E 00 is 30 and 0F 00 is 15. In the first frame 30 is the count with offset 0; in the second it
// has become the offset.
TEST_F(BlockRead, TheSecondChunkOfFortyFiveBytesAsksForFifteenFromThirty) {
    Read();
    ASSERT_EQ(com.Writes().size(), 3);
    EXPECT_EQ(com.Writes()[1], Hex("14 08 1C 14 8F 13 00 00 1E 00 96"));
    EXPECT_EQ(com.Writes()[2], Hex("14 08 1C 14 8F 13 1E 00 0F 00 99"));
}

TEST_F(BlockRead, ShortChunkMovesTheNextOffset) {
    // Just the first chunk is scripted, with 10 bytes where 30 were asked for. The next request
    // must start at 10 and again ask for 30 of the 35 left, which leaves 5 from offset 40.
    phone.Queue(Req::BlockData, {{ScriptedPhone::ChunkReply(kDataOp, Stored().left(10))}});
    const ReadResult r = Read();
    EXPECT_EQ(Names(), Strings({"block-info 5007", "chunk 0 30", "chunk 10 30", "chunk 40 5"}));
    EXPECT_EQ(r.block.Data, Stored());
    EXPECT_TRUE(r.whole);
}

TEST_F(BlockRead, LongChunkIsKeptWhole) {
    // Fifty bytes exceed both the 30 requested and the 45 announced. Reaching the announced size
    // ends the read, so no second chunk is asked for.
    const QByteArray fifty = ContrastBlockOf(50, 1);
    phone.Always(Req::BlockData, {ScriptedPhone::ChunkReply(kDataOp, fifty)});
    const ReadResult r = Read();
    EXPECT_EQ(Names(), Strings({"block-info 5007", "chunk 0 30"}));
    EXPECT_EQ(r.block.Data, fifty) << "not cut back to the announced 45";
    EXPECT_TRUE(r.whole);
}

// An end of read is a valid reply and not an error: there is no resend and no dialog, and the
// outcome stays Done. What tells the caller that nothing came is the whole flag. ReadContrast is
// stricter and turns the same result into Abort.
TEST_F(BlockRead, EndOfReadBeforeAnyChunkLeavesNoDataAndTheOutcomeAlone) {
    phone.Always(Req::BlockInfo, {ScriptedPhone::EndOfRead()});
    const ReadResult r = Read();
    EXPECT_TRUE(r.block.Data.isEmpty());
    EXPECT_FALSE(r.whole);
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_EQ(Names(), Strings({"block-info 5007"}));
    EXPECT_EQ(Contrast().outcome, Outcome::Abort) << "an empty read holds no contrast";
}

TEST_F(BlockRead, EndOfReadAfterSomeChunksIsACutShortBlock) {
    phone.Queue(Req::BlockData, {{ScriptedPhone::ChunkReply(kDataOp, Stored().left(30))},
                                 {ScriptedPhone::EndOfRead()}});
    const ReadResult r = Read();
    // The 30 bytes that arrived are kept, unlike after an abort or a lost line, where the data is
    // dropped.
    EXPECT_EQ(r.block.Data, Stored().left(30));
    EXPECT_EQ(r.block.Attr, 0x5A);
    EXPECT_FALSE(r.whole);
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_EQ(Names(), Strings({"block-info 5007", "chunk 0 30", "chunk 30 15"}))
        << "the read ends at once";

    // The first read used up the queued replies, so they are queued again for the contrast read.
    phone.Queue(Req::BlockData, {{ScriptedPhone::ChunkReply(kDataOp, Stored().left(30))},
                                 {ScriptedPhone::EndOfRead()}});
    EXPECT_EQ(Contrast().outcome, Outcome::Abort)
        << "its first byte is good, but the block is not whole";
}

// Replies that fail the check: the same request goes out again, five times in all before
// the user is asked.
struct BadReplyCase {
    const char* name;
    Req req;
    // Empty means the phone stays silent.
    QByteArray reply;
};

class BadReplies : public BlockRead, public ::testing::WithParamInterface<BadReplyCase> {};

TEST_P(BadReplies, AreResentFiveTimesThenAsked) {
    const BadReplyCase& c = GetParam();
    // With an empty burst the phone hears the request and sends nothing. The reply is fixed for
    // all the sends, so no resend can succeed.
    phone.Always(c.req, c.reply.isEmpty() ? Burst{} : Burst{c.reply});
    // Abort ends the read at the first dialog, which leaves exactly one round of five sends to
    // count.
    view.Answers({Answer::Abort});
    const ReadResult r = Read();
    // Just the sends of the failing request: a chunk case also has an info request in the log.
    // Five sends leave four gaps to measure.
    const QList<Heard> sent = phone.Of(c.req);
    ASSERT_EQ(sent.size(), 5);
    for (const Heard& h : sent) {
        EXPECT_EQ(h.bytes, sent[0].bytes) << "the same request each time";
    }
    ASSERT_FALSE(phone.Log().isEmpty());
    EXPECT_EQ(phone.Log().last().req, c.req) << "nothing goes out after it";
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(r.outcome, Outcome::Abort);
    EXPECT_TRUE(r.block.Data.isEmpty());
    EXPECT_FALSE(r.whole);
    // A silent phone gets a second for each send; an answer ends its wait at once.
    EXPECT_EQ(Gaps(sent), QList<qint64>(4, c.reply.isEmpty() ? 1000 : 0));
    ExpectNoWait();
}

// Each bad reply is otherwise correct, so one check alone can refuse it. A good info reply is 14
// 05 11 15 2D 00 5A 62: size 45, attribute 5A, and 62 as the XOR of the four bytes before it. The
// wrong-echo row changes 15 to 05 and adjusts the trailer to 72, so only the echo is wrong. The
// header check 2A fails because 14 xor 06 is 12.
INSTANTIATE_TEST_SUITE_P(
    Read, BadReplies,
    ::testing::Values(
        BadReplyCase{"InfoSilent", Req::BlockInfo, {}},
        BadReplyCase{"InfoWrongTrailer", Req::BlockInfo, Hex("14 05 11 15 2D 00 5A 00")},
        BadReplyCase{"InfoWrongEcho", Req::BlockInfo, Hex("14 05 11 05 2D 00 5A 72")},
        BadReplyCase{"InfoWrongKind", Req::BlockInfo, Hex("15 05 10 15 2D 00 5A 62")},
        // A wrong header check, noticed before the frame completes, and nothing else wrong.
        BadReplyCase{"InfoBadCheck", Req::BlockInfo, Hex("14 06 2A 15 2D 00 5A")},
        // Good frames too short to hold the size and the attribute before the trailer.
        BadReplyCase{"InfoWithoutSize", Req::BlockInfo, Hex("14 03 17 15 2D 38")},
        BadReplyCase{"InfoWithoutAttribute", Req::BlockInfo, Hex("14 04 10 15 2D 00 38")},
        // 32768 bytes and more do not fit the phone's signed sizes.
        BadReplyCase{"InfoSizeTooLarge", Req::BlockInfo, Hex("14 05 11 15 00 80 00 95")},
        BadReplyCase{"ChunkSilent", Req::BlockData, {}},
        BadReplyCase{"ChunkWrongEcho", Req::BlockData, Hex("14 03 17 04 20 24")},
        BadReplyCase{"ChunkBadCheck", Req::BlockData, Hex("14 06 06 14 AA")},
        // A good reply that brings no data bytes would repeat the request for ever.
        BadReplyCase{"ChunkWithoutData", Req::BlockData, Hex("14 02 16 14 14")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockRead, SizeZeroAcceptsAChunkReplyWithoutData) {
    // With size 0 announced, a chunk reply without data completes the block. The same reply for a
    // block of 45 bytes is refused, as in the bad replies above.
    Stored().clear();
    const ReadResult r = Read();
    EXPECT_TRUE(r.whole);
    EXPECT_TRUE(r.block.Data.isEmpty());
    EXPECT_EQ(Names(), Strings({"block-info 5007", "chunk 0 0"}));
    EXPECT_EQ(Contrast().outcome, Outcome::Abort) << "an empty block holds no contrast";
}

struct DialogCase {
    const char* name;
    Req silent;  // the request that stays unanswered
    Answer answer;
    // One round is five sends, so a Retry makes it 10.
    int sends;  // of that request
    Outcome outcome;
    int dialogs;
};

class Dialogs : public BlockRead, public ::testing::WithParamInterface<DialogCase> {};

// Retry starts a new round of five and, as the phone stays silent, brings a second dialog. Ignore
// gives up this block but leaves the outcome Done, so the caller may go on; Abort tells it to
// stop.
TEST_P(Dialogs, AnswerDecidesWhatTheReadDoesNext) {
    const DialogCase& c = GetParam();
    phone.Always(c.silent, {});
    // Retry is followed by the default answer, Ignore.
    view.Answers({c.answer});
    const ReadResult r = Read();
    EXPECT_EQ(phone.Of(c.silent).size(), c.sends);
    ASSERT_FALSE(phone.Log().isEmpty());
    EXPECT_EQ(phone.Log().last().req, c.silent) << "nothing goes out after it";
    EXPECT_TRUE(r.block.Data.isEmpty());
    // In the chunk cases the info reply had already brought 0x5A, so 0 shows that giving up clears
    // the attribute along with the data.
    EXPECT_EQ(r.block.Attr, 0);
    EXPECT_FALSE(r.whole);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(view.messages.size(), c.dialogs);
}

INSTANTIATE_TEST_SUITE_P(
    Read, Dialogs,
    ::testing::Values(
        DialogCase{"InfoRetry", Req::BlockInfo, Answer::Retry, 10, Outcome::Done, 2},
        DialogCase{"InfoIgnore", Req::BlockInfo, Answer::Ignore, 5, Outcome::Done, 1},
        DialogCase{"InfoAbort", Req::BlockInfo, Answer::Abort, 5, Outcome::Abort, 1},
        DialogCase{"ChunkRetry", Req::BlockData, Answer::Retry, 10, Outcome::Done, 2},
        DialogCase{"ChunkIgnore", Req::BlockData, Answer::Ignore, 5, Outcome::Done, 1},
        DialogCase{"ChunkAbort", Req::BlockData, Answer::Abort, 5, Outcome::Abort, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockRead, RetryResendsTheSameChunkAndGoesOnWhenItComes) {
    // Replies are used in the order they were queued: the first chunk, then five silences that use
    // up one round. After Retry the sixth send of the second chunk finds the queue empty and is
    // answered from the stored block.
    phone.Queue(Req::BlockData, {{ScriptedPhone::ChunkReply(kDataOp, Stored().left(30))}});
    phone.Queue(Req::BlockData, 5, {});
    view.Answers({Answer::Retry});
    const ReadResult r = Read();
    // Skipping the info request and the first chunk leaves the second chunk's sends: five
    // unanswered and one answered. The offset stays 30, so the first chunk was not read again.
    EXPECT_EQ(Names().mid(2), Times(6, "chunk 30 15"));
    EXPECT_EQ(r.block.Data, Stored());
    EXPECT_TRUE(r.whole);
    EXPECT_EQ(view.messages.size(), 1);
}

struct DialogTextCase {
    const char* name;
    std::int16_t number;
    Req silent;
    const char* firstLine;
};

class DialogTexts : public BlockRead, public ::testing::WithParamInterface<DialogTextCase> {};

TEST_P(DialogTexts, NameTheRequestAndTheBlock) {
    const DialogTextCase& c = GetParam();
    // The block needs data for the chunk cases and must exist under the number that the text will
    // name.
    phone.blocks[c.number] = StoredBlock{Hex("01 02 03 04 05"), 0};
    phone.Always(c.silent, {});
    // No answer is scripted, so the dialog gets its default, Ignore, and there is just one.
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

// A number from 0 up has a space after the sign №, while a negative one has its minus in that
// place: "№ 5007" but "№-3". -32768 is the lowest number 16 bits hold.
INSTANTIATE_TEST_SUITE_P(
    Read, DialogTexts,
    ::testing::Values(DialogTextCase{"Info5007", 5007, Req::BlockInfo,
                                     "Error №5 (BlockInfoQuery) while reading block № 5007..."},
                      DialogTextCase{"Chunk5007", 5007, Req::BlockData,
                                     "Error №6 (BlockDataQuery) while reading block № 5007..."},
                      DialogTextCase{"Info0", 0, Req::BlockInfo,
                                     "Error №5 (BlockInfoQuery) while reading block № 0..."},
                      DialogTextCase{"ChunkMinus3", -3, Req::BlockData,
                                     "Error №6 (BlockDataQuery) while reading block №-3..."},
                      DialogTextCase{"InfoMinus32768", -32768, Req::BlockInfo,
                                     "Error №5 (BlockInfoQuery) while reading block №-32768..."}),
    [](const auto& info) { return std::string(info.param.name); });

struct ContrastCase {
    const char* name;
    std::uint8_t first;
    // 0 both for a contrast of 0 and for a refused byte, so the value alone does not tell them
    // apart; the outcome does.
    std::int16_t value;
    Outcome outcome;
};

class FirstByte : public BlockRead, public ::testing::WithParamInterface<ContrastCase> {};

TEST_P(FirstByte, IsTheContrastWhenItIsAtMostSixtyThree) {
    Stored() = ContrastBlockOf(45, GetParam().first);
    const ReadResult r = Contrast();
    EXPECT_EQ(ContrastOf(r), GetParam().value);
    EXPECT_EQ(r.outcome, GetParam().outcome);
    // The block comes back whole even when its first byte is refused: Abort here is about the
    // contrast, not about the read.
    EXPECT_EQ(r.block, (BlockRecord{5007, Stored(), 0x5A}));
}

// 63 and 64 are the two sides of the limit. 255 shows that the byte is taken as unsigned, since as
// a signed -1 it would pass a plain "at most 63".
INSTANTIATE_TEST_SUITE_P(Read, FirstByte,
                         ::testing::Values(ContrastCase{"Zero", 0, 0, Outcome::Done},
                                           ContrastCase{"SixtyThree", 63, 63, Outcome::Done},
                                           ContrastCase{"SixtyFour", 64, 0, Outcome::Abort},
                                           ContrastCase{"FF", 255, 0, Outcome::Abort}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockRead, LostLineEndsTheReadAtOnceWithoutADialog) {
    // The first chunk is delivered normally, so the line is lost while the read already holds 30
    // bytes. The request after it gets no reply.
    phone.Queue(Req::BlockData, {{ScriptedPhone::ChunkReply(kDataOp, Stored().left(30))}});
    phone.Always(Req::BlockData, {});
    // Runs as the phone hears a request. The offset picks the second chunk, so the line goes down
    // while the read is waiting for its answer.
    phone.onHeard = [this](const Heard& h) {
        if (h.req == Req::BlockData && h.offset == 30) {
            com.Lose();
        }
    };
    const ReadResult r = Read();
    // The 30 bytes already received are dropped, unlike at an end of read. The request is not sent
    // again and the user is not asked, since no answer could bring the line back.
    EXPECT_TRUE(r.block.Data.isEmpty());
    EXPECT_FALSE(r.whole);
    EXPECT_EQ(r.outcome, Outcome::Abort);
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_EQ(Names(), Strings({"block-info 5007", "chunk 0 30", "chunk 30 15"}));
    ExpectNoWait();
}

}  // namespace
}  // namespace velmora::test
