#include "phone_core.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "command_line.h"
#include "line_driver.h"
#include "link/frame.h"
#include "link/requests.h"
#include "loader_image.h"

namespace velmora::phone {
namespace {

using test::Hex;

// Replies of the default phone, byte for byte.
constexpr char kInfoReply[] = "02 05 07 14 56 4D 01 AA";
constexpr char kSpeedReply[] = "01 0A 0B CC 31 31 35 32 30 30 0D D2 2B";
constexpr char kContrastReply[] = "05 01 04 10";
constexpr char kBlockInfoReply[] = "14 05 11 15 2D 00 00 38";
constexpr char kFirstChunkReply[] =
    "14 20 34 14 20 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 "
    "1A 1B 1C 1D 35";
constexpr char kSecondChunkReply[] = "14 11 05 14 1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 39";
constexpr char kWriteInfoEcho[] = "14 04 10 11 8F 13 8D";
constexpr char kWriteDataEcho[] = "14 04 10 12 8F 13 8E";
constexpr char kCommitEcho[] = "14 04 10 13 8F 13 8F";
constexpr char kBusy[] = "14 04 10 50 8F 13 CC";
constexpr char kEndOfRead[] = "14 04 10 32 8F 13 AE";

// A moment between requests: well inside the gap after which a partial request is dropped.
constexpr qint64 kStepNs = 1'000'000;

ByteString Upload() {
    return ByteString(1, static_cast<char>(LoaderImage().size())) + LoaderImage();
}

ByteString Byte(std::uint8_t b) {
    return ByteString(1, static_cast<char>(b));
}

ByteString DefaultBlock() {
    return BlockStore::Default().Find(kContrastBlock)->data;
}

class PhoneTest : public ::testing::Test {
protected:
    ::testing::AssertionResult Make(const QStringList& options = {},
                                    BlockStore store = BlockStore::Default()) {
        PhoneSettings settings;
        QString message;
        if (ParseCommandLine(QStringList{QStringLiteral("velmora-phone")} + options, settings,
                             message) != CommandLine::Run) {
            return ::testing::AssertionFailure() << message.toStdString();
        }
        core = std::make_unique<PhoneCore>(std::move(store), settings.misbehaviour);
        QObject::connect(core.get(), &PhoneCore::Send, [this](const ByteString& b, int delay) {
            pieces.push_back({b, delay});
        });
        QObject::connect(core.get(), &PhoneCore::Understood,
                         [this](const QString& name, const QString& details) {
                             requests << (details.isEmpty() ? name : name + ' ' + details);
                         });
        QObject::connect(core.get(), &PhoneCore::Noted,
                         [this](const QString& text) { notes << text; });
        QObject::connect(core.get(), &PhoneCore::Committed,
                         [this](int block) { committed << block; });
        return ::testing::AssertionSuccess();
    }

    void Feed(const ByteString& bytes, int baud = kBootBaud, qint64 after_ns = kStepNs) {
        now += after_ns;
        core->Receive(bytes, baud, now);
    }

    // Every byte the phone sent for the request, the pieces joined.
    ByteString Ask(const ByteString& request, int baud = kBootBaud) {
        pieces.clear();
        Feed(request, baud);
        ByteString all;
        for (const Piece& p : pieces) {
            all += p.bytes;
        }
        return all;
    }

    void BootToService() {
        Feed(Byte(kProbeByte));
        Feed(Upload());
        Feed(Byte(kLoaderCheckByte));
        ASSERT_EQ(core->CurrentMode(), PhoneCore::Mode::Service);
        pieces.clear();
        requests.clear();
        notes.clear();
    }

    std::unique_ptr<PhoneCore> core;
    std::vector<Piece> pieces;
    QStringList requests;
    QStringList notes;
    QList<int> committed;
    qint64 now = 0;
};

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
struct FaultCase {
    const char* name;
    QStringList options;
    bool booted;  // the loader runs (at 57600) before the requests
    std::vector<ByteString> requests;
    std::vector<std::pair<const char*, int>> pieces;  // bytes and delay in ms
};

class Misbehaviours : public PhoneTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Misbehaviours, DoWhatTheirOptionSays) {
    const FaultCase& c = GetParam();
    ASSERT_TRUE(Make(c.options));
    if (c.booted) {
        BootToService();
    }
    pieces.clear();
    for (const ByteString& request : c.requests) {
        Feed(request);
    }
    std::vector<Piece> expected;
    for (const auto& [hex, delay] : c.pieces) {
        expected.push_back({Hex(hex), delay});
    }
    ASSERT_EQ(pieces.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(HexBytes(pieces[i].bytes), HexBytes(expected[i].bytes)) << "piece " << i;
        EXPECT_EQ(pieces[i].delayMs, expected[i].delayMs) << "piece " << i;
    }
}

ByteString FiveByteBlockWrite() {
    return WBlockInfoQuery(kContrastBlock, 5, 0) +
           WBlockDataQuery(kContrastBlock, 0, Hex("01 02 03 04 05"));
}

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
    EXPECT_EQ(requests, QStringList({"WBlockInfoQuery block=5007 size=45 attr=00 "
                                     "fault=busy=3,wrong-trailer"}));
}

}  // namespace
}  // namespace velmora::phone
