// The power button: a phone switched off hears nothing on the line, and its boot ROM
// answers from the first probe after it is switched on.
#include "link/requests.h"
#include "phone_fixture.h"

namespace velmora::phone::test {
namespace {

TEST_F(PhoneTest, SwitchedOffThePhoneAnswersNoProbeAndTheFirstAfterPowerOn) {
    ASSERT_TRUE(Make());
    core->SwitchOff();
    EXPECT_FALSE(core->IsOn());
    for (int probe = 0; probe < 3; ++probe) {
        EXPECT_EQ(Ask(Byte(kProbeByte)), ByteString()) << "probe " << probe + 1;
    }
    // An upload sent blind to a phone that is off is not taken either: with the probes,
    // 3 + 1 + 104 + 1 bytes unheard.
    EXPECT_EQ(Ask(Upload() + Byte(kLoaderCheckByte)), ByteString());
    EXPECT_TRUE(requests.isEmpty()) << requests.join(", ").toStdString();

    core->SwitchOn();
    EXPECT_EQ(Ask(Byte(kProbeByte)), Hex("A0"));
    EXPECT_EQ(requests, QStringList({"Probe n=1"}));
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_TRUE(notes.last().contains("109 byte(s) went unheard")) << notes.last().toStdString();
    Feed(Upload() + Byte(kLoaderCheckByte));
    EXPECT_EQ(core->CurrentMode(), PhoneCore::Mode::Service);
}

TEST_F(PhoneTest, ProbesCountFromPowerOnWhenTheBootRomWantsSeveral) {
    ASSERT_TRUE(Make({"--probes", "3"}));
    core->SwitchOff();
    EXPECT_EQ(Ask(Byte(kProbeByte)), ByteString());
    core->SwitchOn();
    EXPECT_EQ(Ask(Byte(kProbeByte)), ByteString());
    EXPECT_EQ(Ask(Byte(kProbeByte)), ByteString());
    EXPECT_EQ(Ask(Byte(kProbeByte)), Hex("A0"));
}

TEST_F(PhoneTest, SwitchingOffInServiceModeEndsTheSession) {
    ASSERT_TRUE(Make());
    BootToService();
    Feed(SpeedQuery());
    ASSERT_EQ(core->AgreedBaud(), kFastBaud);
    core->SwitchOff();
    EXPECT_EQ(Ask(SetContrastQuery(10), kFastBaud), ByteString());
    core->SwitchOn();
    // Back in the boot ROM at 57600: the loader's requests go unanswered at either speed.
    EXPECT_EQ(core->CurrentMode(), PhoneCore::Mode::BootRom);
    EXPECT_EQ(core->AgreedBaud(), kBootBaud);
    EXPECT_EQ(Ask(SetContrastQuery(10), kFastBaud), ByteString());
    EXPECT_EQ(Ask(InfoQuery()), ByteString());
}

// Switched off by a probe, the boot ROM hears none of the probes that came with it in the
// same read of the line.
TEST_F(PhoneTest, OffAtAProbeHearsNothingMoreOfItsBatch) {
    ASSERT_TRUE(Make({"--off-at", "boot:2"}));
    EXPECT_EQ(Ask(Byte(kProbeByte)), Hex("A0"));
    EXPECT_EQ(Ask(Byte(kProbeByte) + Byte(kProbeByte) + Byte(kProbeByte)), ByteString());
    EXPECT_FALSE(core->IsOn());
    EXPECT_EQ(requests, QStringList({"Probe n=1"}));
    EXPECT_EQ(core->UnheardBytes(), 2);
}

// The phone that switches itself off in the middle of a write: the chunks before it are
// answered, the one it comes with and everything after it go unheard, and the store keeps
// the block it had.
TEST_F(PhoneTest, OffAtARequestHearsNeitherItNorAnythingAfterIt) {
    ASSERT_TRUE(Make({"--off-at", "write-data:3"}));
    BootToService();
    ByteString block = DefaultBlock();
    block[0] = 0x2A;
    ASSERT_EQ(Ask(WBlockInfoQuery(kContrastBlock, 45, 0)), Hex(kWriteInfoEcho));
    EXPECT_EQ(Ask(WBlockDataQuery(kContrastBlock, 0, block.mid(0, 20))), Hex(kWriteDataEcho));
    EXPECT_EQ(Ask(WBlockDataQuery(kContrastBlock, 20, block.mid(20, 20))), Hex(kWriteDataEcho));
    EXPECT_TRUE(core->IsOn());
    // The third chunk and a commit that follows in the same batch.
    EXPECT_EQ(
        Ask(WBlockDataQuery(kContrastBlock, 40, block.mid(40)) + WBlockOKQuery(kContrastBlock)),
        ByteString());
    EXPECT_FALSE(core->IsOn());
    EXPECT_EQ(Ask(WBlockOKQuery(kContrastBlock)), ByteString());
    EXPECT_EQ(requests.size(), 3) << requests.join('\n').toStdString();
    EXPECT_TRUE(requests.last().startsWith(QLatin1String("WBlockDataQuery block=5007 offset=20")));
    EXPECT_TRUE(committed.isEmpty());
    EXPECT_EQ(core->Store().Find(kContrastBlock)->data, DefaultBlock());
    EXPECT_GT(core->UnheardBytes(), 0);
    // Switched on again it is in its boot ROM, as after the power button.
    core->SwitchOn();
    EXPECT_EQ(core->CurrentMode(), PhoneCore::Mode::BootRom);
    EXPECT_EQ(Ask(Byte(kProbeByte)), Hex("A0"));
}

}  // namespace
}  // namespace velmora::phone::test
