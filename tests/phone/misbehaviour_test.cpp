// Every misbehaviour option, byte for byte and with its delays.
#include "link/frame.h"
#include "link/requests.h"
#include "phone_fixture.h"

namespace velmora::phone::test {
namespace {

struct FaultCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    QStringList options;
    bool booted;  // the loader runs (at 57600) before the requests
    std::vector<ByteString> requests;
    // In sending order over all requests. Delays are not summed: two busy pieces and the echo have
    // 0, 50 and 50, not 0, 50 and 100. An empty list means the phone must stay silent.
    std::vector<std::pair<const char*, int>> pieces;  // bytes and delay in ms
};

class Misbehaviours : public PhoneTest, public ::testing::WithParamInterface<FaultCase> {};

// Feeds the requests one at a time and compares what the phone sent piece by piece. Where one
// answer is cut in two, the cut itself is part of the expectation, which joined bytes would hide.
TEST_P(Misbehaviours, DoWhatTheirOptionSays) {
    const FaultCase& c = GetParam();
    ASSERT_TRUE(Make(c.options));
    // Cases about the boot itself skip this, since they send the probes and the upload as their
    // own requests.
    if (c.booted) {
        BootToService();
    }
    // Drops what the boot sent, so that only answers to the listed requests are counted.
    pieces.clear();
    for (const ByteString& request : c.requests) {
        Feed(request);
    }
    std::vector<Piece> expected;
    for (const auto& [hex, delay] : c.pieces) {
        expected.push_back({Hex(hex), delay});
    }
    // Stops here on a different count, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(pieces.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(HexBytes(pieces[i].bytes), HexBytes(expected[i].bytes)) << "piece " << i;
        EXPECT_EQ(pieces[i].delayMs, expected[i].delayMs) << "piece " << i;
    }
}

// An announcement of 5 bytes and the one chunk that fills them, joined into one batch. Nothing is
// missing, so a commit can follow directly; the cases send it as a request of its own and expect
// two echoes ahead of its answer.
ByteString FiveByteBlockWrite() {
    return WBlockInfoQuery(kContrastBlock, 5, 0) +
           WBlockDataQuery(kContrastBlock, 0, Hex("01 02 03 04 05"));
}

// For silent, a number after the name limits the fault: info:2 swallows two answers and lets the
// third through. A wrong kind keeps the frame consistent: 14 becomes 1C, and the check 14^05=11
// becomes 1C^05=19. A wrong cmd likewise gets a matching trailer. A wrong trailer is inverted, 38
// to C7. A wrong check is inverted too, 11 to EE, along with any trailer, and the bytes after it
// follow as a second piece after kCheckGapMs. A short block read halves the payload, 30 bytes to
// 15, with a new trailer. Busy pieces precede the real answer.
INSTANTIATE_TEST_SUITE_P(
    Phone, Misbehaviours,
    ::testing::Values(
        FaultCase{"SilentBoot", {"--silent", "boot"}, false, {Byte(0x55), Byte(0x55)}, {}},
        FaultCase{
            "SilentBootOnce", {"--silent", "boot:1"}, false, {Byte(0x55), Byte(0x55)}, {{"A0", 0}}},
        FaultCase{"ThirdProbe",
                  {"--probes", "3"},
                  false,
                  {Byte(0x55), Byte(0x55), Byte(0x55), Byte(0x55)},
                  {{"A0", 0}, {"A0", 0}}},
        FaultCase{"NoConfirm",
                  {"--no-confirm"},
                  false,
                  {Byte(0x55), Upload(), Byte(kLoaderCheckByte)},
                  {{"A0", 0}}},
        FaultCase{"SilentInfo", {"--silent", "info"}, true, {InfoQuery(), InfoQuery()}, {}},
        FaultCase{"SilentInfoTwice",
                  {"--silent", "info:2"},
                  true,
                  {InfoQuery(), InfoQuery(), InfoQuery()},
                  {{kInfoReply, 0}}},
        FaultCase{"SilentCommit",
                  {"--silent", "commit:1"},
                  true,
                  {FiveByteBlockWrite(), WBlockOKQuery(kContrastBlock)},
                  {{kWriteInfoEcho, 0}, {kWriteDataEcho, 0}}},
        FaultCase{"WrongKindContrast",
                  {"--wrong-kind", "contrast"},
                  true,
                  {SetContrastQuery(32)},
                  {{"0D 01 0C 10", 0}}},
        FaultCase{"WrongCmdContrast",
                  {"--wrong-cmd", "contrast"},
                  true,
                  {SetContrastQuery(32)},
                  {{"05 01 04 11", 0}}},
        FaultCase{"WrongKindBlockInfo",
                  {"--wrong-kind", "block-info"},
                  true,
                  {BlockInfoQuery(kContrastBlock)},
                  {{"1C 05 19 15 2D 00 00 38", 0}}},
        FaultCase{"WrongCmdBlockInfo",
                  {"--wrong-cmd", "block-info"},
                  true,
                  {BlockInfoQuery(kContrastBlock)},
                  {{"14 05 11 14 2D 00 00 39", 0}}},
        FaultCase{"WrongTrailerBlockInfo",
                  {"--wrong-trailer", "block-info"},
                  true,
                  {BlockInfoQuery(kContrastBlock)},
                  {{"14 05 11 15 2D 00 00 C7", 0}}},
        FaultCase{"WrongTrailerInfo",
                  {"--wrong-trailer", "info"},
                  true,
                  {InfoQuery()},
                  {{"02 05 07 14 56 4D 01 55", 0}}},
        FaultCase{"WrongCheckBlockInfo",
                  {"--wrong-check", "block-info"},
                  true,
                  {BlockInfoQuery(kContrastBlock)},
                  {{"14 05 EE", 0}, {"15 2D 00 00 C7", kCheckGapMs}}},
        FaultCase{"WrongKindAndCheckTogether",
                  {"--wrong-kind", "contrast", "--wrong-check", "contrast"},
                  true,
                  {SetContrastQuery(1)},
                  {{"0D 01 F3", 0}, {"10", kCheckGapMs}}},
        FaultCase{"ShortInfo", {"--short", "info"}, true, {InfoQuery()}, {{"02 01 03 14", 0}}},
        FaultCase{"ShortSpeed", {"--short", "speed"}, true, {SpeedQuery()}, {{"01 01 00 CC", 0}}},
        FaultCase{"ShortBlockInfo",
                  {"--short", "block-info"},
                  true,
                  {BlockInfoQuery(kContrastBlock)},
                  {{"14 03 17 15 2D 38", 0}}},
        FaultCase{"ShortBlockData",
                  {"--short", "block-data"},
                  true,
                  {BlockDataQuery(kContrastBlock, 0, 30)},
                  {{"14 11 05 14 20 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 3B", 0}}},
        FaultCase{"ShortWriteInfo",
                  {"--short", "write-info"},
                  true,
                  {WBlockInfoQuery(kContrastBlock, 45, 0)},
                  {{"14 02 16 11 11", 0}}},
        FaultCase{"StopAfterFour",
                  {"--stop-after", "block-info:4"},
                  true,
                  {BlockInfoQuery(kContrastBlock)},
                  {{"14 05 11 15", 0}}},
        FaultCase{"StopAfterOnceOnly",
                  {"--stop-after", "info:2:1"},
                  true,
                  {InfoQuery(), InfoQuery()},
                  {{"02 05", 0}, {kInfoReply, 0}}},
        FaultCase{"BusyWriteInfo",
                  {"--busy", "write-info:2"},
                  true,
                  {WBlockInfoQuery(kContrastBlock, 45, 0)},
                  {{kBusy, 0}, {kBusy, 50}, {kWriteInfoEcho, 50}}},
        FaultCase{"BusyCommitWithItsGap",
                  {"--busy", "commit:1", "--busy-gap", "5"},
                  true,
                  {FiveByteBlockWrite(), WBlockOKQuery(kContrastBlock)},
                  {{kWriteInfoEcho, 0}, {kWriteDataEcho, 0}, {kBusy, 0}, {kCommitEcho, 5}}},
        FaultCase{"EndOfReadAfterOneChunk",
                  {"--end-of-read", "1"},
                  true,
                  {BlockInfoQuery(kContrastBlock), BlockDataQuery(kContrastBlock, 0, 30),
                   BlockDataQuery(kContrastBlock, 30, 15)},
                  {{kBlockInfoReply, 0}, {kFirstChunkReply, 0}, {kEndOfRead, 0}}},
        FaultCase{"EndOfReadAtOnce",
                  {"--end-of-read", "0"},
                  true,
                  {BlockInfoQuery(kContrastBlock), BlockDataQuery(kContrastBlock, 0, 30)},
                  {{kBlockInfoReply, 0}, {kEndOfRead, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhoneTest, FaultsShowInTheTraceOfTheRequest) {
    ASSERT_TRUE(Make({"--busy", "write-info:3", "--wrong-trailer", "write-info"}));
    BootToService();
    Feed(WBlockInfoQuery(kContrastBlock, 45, 0));
    // Both faults share the request's one entry, joined by a comma; busy carries its number, while
    // wrong-trailer, given without a count, shows just its name.
    EXPECT_EQ(requests, QStringList({"WBlockInfoQuery block=5007 size=45 attr=00 "
                                     "fault=busy=3,wrong-trailer"}));
}

TEST_F(PhoneTest, ForgottenCommitIsAnsweredButStoresNothingUntilItsCountIsUsedUp) {
    ASSERT_TRUE(Make({"--forget", "commit:1"}));
    BootToService();
    ByteString block = DefaultBlock();
    // Differs from the stored 20 hex, so the later comparisons can tell old content from new.
    block[0] = 0x2A;
    // The full 45 bytes as 20, 20 and 5: the commit lacks nothing, so only the fault can keep it
    // from storing.
    const ByteString write = WBlockInfoQuery(kContrastBlock, 45, 0) +
                             WBlockDataQuery(kContrastBlock, 0, block.mid(0, 20)) +
                             WBlockDataQuery(kContrastBlock, 20, block.mid(20, 20)) +
                             WBlockDataQuery(kContrastBlock, 40, block.mid(40));
    Feed(write);
    // The answer is the usual echo, so the program cannot tell a forgotten commit from a real one
    // by it.
    EXPECT_EQ(Ask(WBlockOKQuery(kContrastBlock)), Hex(kCommitEcho));
    EXPECT_TRUE(committed.isEmpty());
    EXPECT_EQ(core->Store().Find(kContrastBlock)->data, DefaultBlock());
    EXPECT_EQ(requests.last(), QStringLiteral("WBlockOKQuery block=5007 fault=forget"));
    // The second commit is past the count: it stores the block.
    EXPECT_EQ(Ask(WBlockOKQuery(kContrastBlock)), Hex(kCommitEcho));
    // No chunk was sent again: the written bytes outlive the forgotten commit. The single entry
    // shows that only the second commit was reported.
    EXPECT_EQ(committed, QList<int>({kContrastBlock}));
    EXPECT_EQ(core->Store().Find(kContrastBlock)->data, block);
}

// A phone that trusts its program: a commit with a chunk missing stores what came, zeros
// where the chunk would have gone, and is answered as done.
TEST_F(PhoneTest, CommitPartialStoresTheBlockWithTheMissingChunkAsZeros) {
    // Without this option the phone leaves a commit with bytes missing unanswered.
    ASSERT_TRUE(Make({"--commit-partial"}));
    BootToService();
    ByteString block = DefaultBlock();
    block[0] = 0x2A;
    // Chunks at 0 and 20 only; bytes 40 to 44 are not sent.
    Feed(WBlockInfoQuery(kContrastBlock, 45, 0) +
         WBlockDataQuery(kContrastBlock, 0, block.mid(0, 20)) +
         WBlockDataQuery(kContrastBlock, 20, block.mid(20, 20)));
    EXPECT_EQ(Ask(WBlockOKQuery(kContrastBlock)), Hex(kCommitEcho));
    EXPECT_EQ(committed, QList<int>({kContrastBlock}));
    // 40 and 5 make up the announced 45 bytes: the tail is zeros, not the old block's last bytes.
    EXPECT_EQ(core->Store().Find(kContrastBlock)->data, block.left(40) + ByteString(5, '\0'));
}

TEST_F(PhoneTest, ForgetAppliesToTheCommitOnly) {
    // Make reports a refused option by returning false, here for a request other than the commit.
    EXPECT_FALSE(Make({"--forget", "write-data"}));
    // The count is optional: a bare commit is accepted as commit:1 is above.
    EXPECT_TRUE(Make({"--forget", "commit"}));
}

}  // namespace
}  // namespace velmora::phone::test
