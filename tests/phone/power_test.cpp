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

}  // namespace
}  // namespace velmora::phone::test
