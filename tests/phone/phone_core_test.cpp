// The phone's answers to every request, byte for byte.
#include "link/frame.h"
#include "link/requests.h"
#include "phone_fixture.h"

namespace velmora::phone::test {
namespace {

TEST_F(PhoneTest, BootRomAnswersTheProbeAndConfirmsTheLoader) {
    ASSERT_TRUE(Make());
    EXPECT_EQ(Ask(Byte(kProbeByte)), Hex("A0"));
    EXPECT_EQ(Ask(Upload()), ByteString());
    EXPECT_EQ(Ask(Byte(kLoaderCheckByte)), Hex("A5"));
    EXPECT_EQ(core->CurrentMode(), PhoneCore::Mode::Service);
    EXPECT_EQ(requests, QStringList({"Probe n=1", "Upload length=104 check=FE result=ok"}));
    // The loader answers at once, with the line still at 57600.
    EXPECT_EQ(Ask(InfoQuery()), Hex(kInfoReply));
}

TEST_F(PhoneTest, UploadInOneBatchWithTheProbesEchoBeforeItIsTaken) {
    ASSERT_TRUE(Make());
    Feed(Byte(kProbeByte));
    // A second probe before the upload is answered again; the upload and its check byte
    // may come in one batch, and the first request right behind them.
    EXPECT_EQ(Ask(Byte(kProbeByte) + Upload() + Byte(kLoaderCheckByte) + InfoQuery()),
              Hex("A0 A5") + Hex(kInfoReply));
}

struct WrongUpload {
    const char* name;
    ByteString upload;  // length byte, image and check byte
};

class WrongUploads : public PhoneTest, public ::testing::WithParamInterface<WrongUpload> {};

TEST_P(WrongUploads, GetNoConfirmationAndLeaveThePhoneInTheBootRom) {
    ASSERT_TRUE(Make());
    ASSERT_EQ(Ask(Byte(kProbeByte)), Hex("A0"));
    EXPECT_EQ(Ask(GetParam().upload), ByteString());
    EXPECT_EQ(core->CurrentMode(), PhoneCore::Mode::BootRom);
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.last().endsWith(QLatin1String("result=bad")))
        << requests.last().toStdString();
    // Switched on again as far as the program can tell: the next probe is answered.
    EXPECT_EQ(Ask(Byte(kProbeByte)), Hex("A0"));
}

ByteString WithByteChanged(qsizetype at) {
    ByteString upload = Upload() + Byte(kLoaderCheckByte);
    upload[at] = static_cast<char>(upload[at] ^ 0x01);
    return upload;
}

INSTANTIATE_TEST_SUITE_P(
    Phone, WrongUploads,
    ::testing::Values(
        WrongUpload{"FirstImageByte", WithByteChanged(1)},
        WrongUpload{"LastImageByte", WithByteChanged(104)},
        WrongUpload{"CheckByte", WithByteChanged(105)},
        WrongUpload{"ShortImage", Byte(103) + LoaderImage().left(103) + Byte(kLoaderCheckByte)},
        WrongUpload{"LongImage", Byte(105) + LoaderImage() + Byte(0) + Byte(kLoaderCheckByte)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhoneTest, ReadsBlock5007InChunksAsAsked) {
    ASSERT_TRUE(Make());
    BootToService();
    EXPECT_EQ(Ask(BlockInfoQuery(kContrastBlock)), Hex(kBlockInfoReply));
    EXPECT_EQ(Ask(BlockDataQuery(kContrastBlock, 0, 30)), Hex(kFirstChunkReply));
    EXPECT_EQ(Ask(BlockDataQuery(kContrastBlock, 30, 15)), Hex(kSecondChunkReply));
    // More than is left gives what is left; nothing is left past the end.
    EXPECT_EQ(Ask(BlockDataQuery(kContrastBlock, 40, 30)),
              MakeCheckedFrame(Hex("14") + DefaultBlock().mid(40)));
    EXPECT_EQ(Ask(BlockDataQuery(kContrastBlock, 45, 30)), Hex(kEndOfRead));
    EXPECT_EQ(requests.mid(0, 3), QStringList({"BlockInfoQuery block=5007",
                                               "BlockDataQuery block=5007 offset=0 count=30",
                                               "BlockDataQuery block=5007 offset=30 count=15"}));
}

TEST_F(PhoneTest, UnknownBlocksEndTheReadAndLowNumbersTakeTheLowCodes) {
    BlockStore store = BlockStore::Default();
    store.Put(12, StoredBlock{0x07, Hex("01 02 03")});
    ASSERT_TRUE(Make({}, store));
    BootToService();
    EXPECT_EQ(Ask(BlockInfoQuery(12)), MakeCheckedFrame(Hex("05 03 00 07")));
    EXPECT_EQ(Ask(BlockDataQuery(12, 0, 3)), MakeCheckedFrame(Hex("04 01 02 03")));
    EXPECT_EQ(Ask(BlockInfoQuery(4711)), MakeCheckedFrame(Hex("32 67 12")));
    // The high code for a low block number is no request the loader knows.
    EXPECT_EQ(Ask(MakeCheckedFrame(Hex("15 0C 00"))), ByteString());
}

TEST_F(PhoneTest, WritesBlock5007AndKeepsTheCommittedBytes) {
    ASSERT_TRUE(Make());
    BootToService();
    ByteString block = DefaultBlock();
    block[0] = 0x2A;
    const ByteString announcement = WBlockInfoQuery(kContrastBlock, 45, 0);
    ASSERT_EQ(announcement, Hex("14 07 13 11 8F 13 2D 00 00 A0"));
    EXPECT_EQ(Ask(announcement), Hex(kWriteInfoEcho));
    EXPECT_EQ(Ask(WBlockDataQuery(kContrastBlock, 0, block.mid(0, 20))), Hex(kWriteDataEcho));
    EXPECT_EQ(Ask(WBlockDataQuery(kContrastBlock, 20, block.mid(20, 20))), Hex(kWriteDataEcho));
    EXPECT_EQ(Ask(WBlockDataQuery(kContrastBlock, 40, block.mid(40))), Hex(kWriteDataEcho));
    EXPECT_TRUE(committed.isEmpty());
    EXPECT_EQ(core->Store().Find(kContrastBlock)->data, DefaultBlock());
    EXPECT_EQ(Ask(WBlockOKQuery(kContrastBlock)), Hex(kCommitEcho));
    EXPECT_EQ(committed, QList<int>({kContrastBlock}));
    EXPECT_EQ(core->Store().Find(kContrastBlock)->data, block);
    // A commit whose answer was lost may come again.
    EXPECT_EQ(Ask(WBlockOKQuery(kContrastBlock)), Hex(kCommitEcho));
}

TEST_F(PhoneTest, RefusesWritesThatDoNotAddUpToTheAnnouncedBlock) {
    ASSERT_TRUE(Make());
    BootToService();
    // No announcement yet: neither data nor a commit are taken.
    EXPECT_EQ(Ask(WBlockDataQuery(kContrastBlock, 0, Hex("01"))), ByteString());
    EXPECT_EQ(Ask(WBlockOKQuery(kContrastBlock)), ByteString());
    ASSERT_EQ(Ask(WBlockInfoQuery(kContrastBlock, 45, 0)), Hex(kWriteInfoEcho));
    // A chunk past the announced size, then a commit with bytes missing.
    EXPECT_EQ(Ask(WBlockDataQuery(kContrastBlock, 40, Hex("01 02 03 04 05 06"))), ByteString());
    ASSERT_EQ(Ask(WBlockDataQuery(kContrastBlock, 0, Hex("3F"))), Hex(kWriteDataEcho));
    EXPECT_EQ(Ask(WBlockOKQuery(kContrastBlock)), ByteString());
    EXPECT_TRUE(committed.isEmpty());
    EXPECT_EQ(core->Store().Find(kContrastBlock)->data, DefaultBlock());
    // A block the phone does not have cannot be written.
    EXPECT_EQ(Ask(WBlockInfoQuery(4711, 1, 0)), ByteString());
}

TEST_F(PhoneTest, EmptyWriteOfAnEmptyBlockIsCommitted) {
    BlockStore store;
    store.Put(kContrastBlock, StoredBlock{0x01, {}});
    ASSERT_TRUE(Make({}, store));
    BootToService();
    EXPECT_EQ(Ask(WBlockInfoQuery(kContrastBlock, 0, 0x01)), MakeCheckedFrame(Hex("11 8F 13")));
    EXPECT_EQ(Ask(WBlockDataQuery(kContrastBlock, 0, {})), Hex(kWriteDataEcho));
    EXPECT_EQ(Ask(WBlockOKQuery(kContrastBlock)), Hex(kCommitEcho));
    EXPECT_EQ(committed, QList<int>({kContrastBlock}));
}

TEST_F(PhoneTest, SpeedChangeMovesTheLoaderTo115200) {
    ASSERT_TRUE(Make());
    BootToService();
    EXPECT_EQ(Ask(SpeedQuery()), Hex(kSpeedReply));
    EXPECT_EQ(core->AgreedBaud(), kFastBaud);
    // At the old speed a request is only noise to the phone.
    EXPECT_EQ(Ask(InfoQuery(), kBootBaud), ByteString());
    EXPECT_EQ(Ask(InfoQuery(), kFastBaud), Hex(kInfoReply));
}

TEST_F(PhoneTest, SpoiledSpeedReplyLeavesThePhoneAt57600) {
    ASSERT_TRUE(Make({"--wrong-cmd", "speed:1"}));
    BootToService();
    EXPECT_EQ(Ask(SpeedQuery()), Hex("01 0A 0B CD 31 31 35 32 30 30 0D D2 2B"));
    EXPECT_EQ(Ask(InfoQuery(), kFastBaud), ByteString());
    EXPECT_EQ(Ask(InfoQuery(), kBootBaud), Hex(kInfoReply));
    EXPECT_EQ(Ask(SpeedQuery()), Hex(kSpeedReply));
    EXPECT_EQ(core->AgreedBaud(), kFastBaud);
}

TEST_F(PhoneTest, LiveContrastIsAnsweredAndRemembered) {
    ASSERT_TRUE(Make());
    BootToService();
    EXPECT_FALSE(core->LastContrast().has_value());
    EXPECT_EQ(Ask(SetContrastQuery(32)), Hex(kContrastReply));
    EXPECT_EQ(Ask(SetContrastQuery(63)), Hex(kContrastReply));
    EXPECT_EQ(core->LastContrast(), 63);
    EXPECT_EQ(requests, QStringList({"SetContrastQuery value=32", "SetContrastQuery value=63"}));
    // The live value is not stored.
    EXPECT_EQ(ByteAt(core->Store().Find(kContrastBlock)->data, 0), 0x20);
}

TEST_F(PhoneTest, QuitReturnsToTheBootRomAt57600) {
    ASSERT_TRUE(Make());
    BootToService();
    ASSERT_EQ(Ask(SpeedQuery()), Hex(kSpeedReply));
    ASSERT_EQ(Ask(WBlockInfoQuery(kContrastBlock, 45, 0), kFastBaud), Hex(kWriteInfoEcho));
    EXPECT_EQ(Ask(QuitQuery(), kFastBaud), ByteString());
    EXPECT_EQ(core->CurrentMode(), PhoneCore::Mode::BootRom);
    EXPECT_EQ(Ask(InfoQuery(), kBootBaud), ByteString());
    EXPECT_EQ(Ask(Byte(kProbeByte), kFastBaud), ByteString());
    EXPECT_EQ(Ask(Byte(kProbeByte), kBootBaud), Hex("A0"));
    // The write announced before the quit is gone with it.
    Feed(Upload());
    Feed(Byte(kLoaderCheckByte));
    EXPECT_EQ(Ask(WBlockOKQuery(kContrastBlock)), ByteString());
}

TEST_F(PhoneTest, PowerCycleTakesThePhoneBackToTheBootRom) {
    ASSERT_TRUE(Make({"--probes", "2"}));
    EXPECT_EQ(Ask(Byte(kProbeByte)), ByteString());
    EXPECT_EQ(Ask(Byte(kProbeByte)), Hex("A0"));
    Feed(Upload() + Byte(kLoaderCheckByte));
    ASSERT_EQ(core->CurrentMode(), PhoneCore::Mode::Service);
    core->PowerCycle();
    EXPECT_EQ(Ask(InfoQuery()), ByteString());
    // Each boot counts its probes afresh.
    EXPECT_EQ(Ask(Byte(kProbeByte)), ByteString());
    EXPECT_EQ(Ask(Byte(kProbeByte)), Hex("A0"));
}

TEST_F(PhoneTest, GarbageBeforeARequestIsSkipped) {
    ASSERT_TRUE(Make());
    BootToService();
    // Stray bytes, a byte whose kind fits but whose check does not, then the request.
    EXPECT_EQ(Ask(Hex("FF 00 55 14 99 00") + InfoQuery()), Hex(kInfoReply));
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_TRUE(notes.first().contains(QLatin1String("FF 00 55 14 99 00")))
        << notes.first().toStdString();
}

TEST_F(PhoneTest, RequestSplitAcrossBatchesIsPutTogether) {
    ASSERT_TRUE(Make());
    BootToService();
    const ByteString request = BlockDataQuery(kContrastBlock, 0, 30);
    EXPECT_EQ(Ask(request.left(2)), ByteString());
    EXPECT_EQ(Ask(request.mid(2, 5)), ByteString());
    EXPECT_EQ(Ask(request.mid(7)), Hex(kFirstChunkReply));
}

TEST_F(PhoneTest, PartRequestIsAbandonedWhenTheRestDoesNotCome) {
    ASSERT_TRUE(Make());
    BootToService();
    Feed(InfoQuery().left(3));
    // Much later, a whole request: it must not be read as the end of the old one.
    pieces.clear();
    Feed(SetContrastQuery(5), kBootBaud, 2 * kRequestGapNs);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].bytes, Hex(kContrastReply));
}

TEST_F(PhoneTest, BadTrailerOrWrongLengthGetsNoAnswer) {
    ASSERT_TRUE(Make());
    BootToService();
    ByteString badTrailer = BlockInfoQuery(kContrastBlock);
    badTrailer[badTrailer.size() - 1] = 0x00;
    EXPECT_EQ(Ask(badTrailer), ByteString());
    EXPECT_EQ(Ask(MakeCheckedFrame(Hex("15 8F 13 00"))), ByteString());
    EXPECT_EQ(Ask(MakeFrame(kInfoKind, Hex("14 00"))), ByteString());
    EXPECT_EQ(Ask(BlockInfoQuery(kContrastBlock)), Hex(kBlockInfoReply));
}

// One misbehaviour option, the requests after it, and every piece the phone sends.
}  // namespace
}  // namespace velmora::phone::test
