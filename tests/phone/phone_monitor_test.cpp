// What the phone's window shows, read from the monitor: the contrast in force, the state
// in words, and the last requests with the speed they came at.
#include "phone_monitor.h"

#include "link/requests.h"
#include "phone_fixture.h"

namespace velmora::phone::test {
namespace {

using State = PhoneMonitor::State;

// The first byte of block 5007 is the contrast the phone keeps; the rest stays as in the default
// store.
BlockStore StoreWithContrast(std::uint8_t contrast) {
    BlockStore store = BlockStore::Default();
    StoredBlock block = *store.Find(kContrastBlock);
    block.data[0] = static_cast<char>(contrast);
    store.Put(kContrastBlock, block);
    return store;
}

class MonitorTest : public PhoneTest {
protected:
    void MakeWatched(BlockStore store = StoreWithContrast(20), const QStringList& options = {}) {
        // The monitor watches the core, which Make replaces, so the old monitor has to go first.
        monitor.reset();
        ASSERT_TRUE(Make(options, std::move(store)));
        monitor = std::make_unique<PhoneMonitor>(*core);
        QObject::connect(monitor.get(), &PhoneMonitor::Changed, [this] { ++changes; });
    }

    // Belongs to the derived class, so it is destroyed before the core it watches.
    std::unique_ptr<PhoneMonitor> monitor;
    int changes = 0;
};

TEST_F(MonitorTest, ContrastIsTheStoredOneOutsideServiceModeAndTheLiveOneInIt) {
    MakeWatched();
    EXPECT_EQ(monitor->Contrast(), 20);
    BootToService();
    // The loader runs but nothing drives the display yet.
    EXPECT_EQ(monitor->CurrentState(), State::Loader);
    EXPECT_EQ(monitor->Contrast(), 20);
    // The speed request itself still comes at 57600; from here on the phone understands 115200.
    Feed(SpeedQuery());
    Feed(SetContrastQuery(10), kFastBaud);
    EXPECT_EQ(monitor->CurrentState(), State::Service);
    EXPECT_EQ(monitor->Contrast(), 10);
    Feed(SetContrastQuery(50), kFastBaud);
    EXPECT_EQ(monitor->Contrast(), 50);
    EXPECT_GT(changes, 0);

    // The quit: back to the stored value, which the session did not change.
    Feed(QuitQuery(), kFastBaud);
    EXPECT_EQ(monitor->CurrentState(), State::AfterQuit);
    EXPECT_EQ(monitor->StateText(), "Back to normal after the quit");
    EXPECT_EQ(monitor->Contrast(), 20);
}

TEST_F(MonitorTest, AfterACommittedWriteTheQuitShowsTheNewStoredValue) {
    MakeWatched();
    BootToService();
    Feed(SetContrastQuery(42));
    ByteString block = core->Store().Find(kContrastBlock)->data;
    block[0] = 42;
    // Announce, data, commit: the copy with 42 in byte 0 goes back through the same three requests
    // the program uses, here with the whole block in one data request.
    Feed(WBlockInfoQuery(kContrastBlock, static_cast<int>(block.size()), 0));
    Feed(WBlockDataQuery(kContrastBlock, 0, block));
    Feed(WBlockOKQuery(kContrastBlock));
    // A live value unlike the stored 42 makes sure that the last check reads the store and not the
    // session's value.
    Feed(SetContrastQuery(5));
    EXPECT_EQ(monitor->Contrast(), 5);
    Feed(QuitQuery());
    EXPECT_EQ(monitor->Contrast(), 42);
}

TEST_F(MonitorTest, PowerOffOrACycleInServiceModeDropsTheLiveValue) {
    MakeWatched();
    BootToService();
    Feed(SetContrastQuery(60));
    core->PowerCycle();
    EXPECT_EQ(monitor->CurrentState(), State::BootRom);
    EXPECT_EQ(monitor->Contrast(), 20);
    core->SwitchOff();
    EXPECT_EQ(monitor->CurrentState(), State::Off);
}

TEST_F(MonitorTest, StateInWordsFollowsTheBoot) {
    MakeWatched();
    core->SwitchOff();
    EXPECT_EQ(monitor->StateText(), "Off: press Init in Velmora, then switch the phone on");
    // The phone is off, so these are counted as unheard and not as probes; after SwitchOn the text
    // starts afresh.
    Feed(Byte(kProbeByte));
    Feed(Byte(kProbeByte));
    EXPECT_EQ(monitor->StateText(), "Off: 2 byte(s) on the line went unheard; switch the phone on");
    core->SwitchOn();
    EXPECT_EQ(monitor->StateText(), "Boot ROM: waiting for the probe");
    // A new phone that answers the third probe, so that the text can be seen while probes are
    // still being counted.
    MakeWatched(StoreWithContrast(20), {"--probes", "3"});
    Feed(Byte(kProbeByte));
    Feed(Byte(kProbeByte));
    EXPECT_EQ(monitor->StateText(), "Boot ROM: 2 probe(s) seen");
    Feed(Byte(kProbeByte));
    EXPECT_EQ(monitor->StateText(), "Boot ROM: answered probe 3, waiting for the upload");
    Feed(Upload() + Byte(kLoaderCheckByte));
    EXPECT_EQ(monitor->StateText(), "Loader running at 57600 baud");
    // The speed in the text changes at once, but the state stays Loader until a contrast is set.
    Feed(SpeedQuery());
    EXPECT_EQ(monitor->StateText(), "Loader running at 115200 baud");
    Feed(SetContrastQuery(33), kFastBaud);
    EXPECT_EQ(monitor->StateText(), "Service mode at 115200 baud, contrast 33");
    // A new Init after the quit: probing again is a boot, not "back to normal".
    Feed(QuitQuery(), kFastBaud);
    EXPECT_EQ(monitor->CurrentState(), State::AfterQuit);
    Feed(Byte(kProbeByte));
    EXPECT_EQ(monitor->StateText(), "Boot ROM: 1 probe(s) seen");
}

TEST_F(MonitorTest, LastRequestsCarryTheSpeedTheyCameAtAndProbesShareALine) {
    MakeWatched();
    // The second probe comes after the phone has answered the first, and must not be taken for the
    // length byte: 0x55 would announce 85 bytes, while the upload below shows length=104.
    Feed(Byte(kProbeByte) + Byte(kProbeByte));
    Feed(Upload() + Byte(kLoaderCheckByte));
    Feed(SpeedQuery());
    Feed(BlockInfoQuery(kContrastBlock), kFastBaud);
    Feed(SetContrastQuery(10), kFastBaud);
    Feed(SetContrastQuery(11), kFastBaud);
    Feed(SetContrastQuery(12), kFastBaud);
    // Seven lines have arisen by now: the shared probe line, upload, speed, block info and three
    // contrasts.
    QStringList seen;
    for (const PhoneMonitor::Request& r : monitor->LastRequests()) {
        // The two-string arg fills both places in one go, so a percent sign in the name could not
        // be taken for a place marker.
        seen << QStringLiteral("%1 %2 %3").arg(r.baud).arg(r.name, r.details);
    }
    // Six kept: the probes' line has gone, the upload is the oldest left.
    EXPECT_EQ(
        seen,
        QStringList({"57600 Upload length=104 check=FE result=ok", "57600 SpeedQuery baud=115200",
                     "115200 BlockInfoQuery block=5007", "115200 SetContrastQuery value=10",
                     "115200 SetContrastQuery value=11", "115200 SetContrastQuery value=12"}));
    // A fresh phone and monitor, since the shared probe line of the first has been pushed out.
    MakeWatched();
    Feed(Byte(kProbeByte) + Byte(kProbeByte));
    ASSERT_EQ(monitor->LastRequests().size(), 1u);
    EXPECT_EQ(monitor->LastRequests().front().details, "n=2");
}

TEST_F(MonitorTest, APhoneWithoutTheContrastBlockShowsTheUsualContrast) {
    BlockStore empty;
    MakeWatched(empty);
    EXPECT_EQ(monitor->Contrast(), PhoneMonitor::kFallbackContrast);
}

}  // namespace
}  // namespace velmora::phone::test
