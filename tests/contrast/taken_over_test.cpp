// A session that another front end brought into the service mode (the command line's
// adjust): it stands ready with the block given, and edits and writes follow the window's
// rules from there.
#include <gtest/gtest.h>

#include "session/block_read.h"
#include "session/boot_image.h"
#include "session/service_start.h"
#include "support/session_fixture.h"

namespace velmora::test {
namespace {

// The phone brought into its service mode and its block read as the command line does
// it, outside the session.
QCoro::Task<> StartAndRead(Link& link, SessionUi& ui, QString port, bool& stop, bool& done) {
    co_await StartService(link, ui, LoadBootImage(), port, stop);
    co_await ReadContrast(link, ui);
    done = true;
}

class TakenOver : public SessionTest {
protected:
    BlockRecord ReadBlock() const {
        BlockRecord block;
        block.Number = kContrastBlock;
        block.Attr = 0x5A;
        block.Data = ContrastBlockOf(45, 32);
        return block;
    }
};

TEST_F(TakenOver, StandsReadyWithTheValueReadAndSendsNothingForIt) {
    session.TakeOver(ReadBlock());
    QCoreApplication::processEvents();
    EXPECT_EQ(session.State(), SessionState::Ready);
    EXPECT_EQ(session.ContrastValue(), 32);
    EXPECT_EQ(session.CurrentBlock().Data, ReadBlock().Data);
    EXPECT_EQ(view.ContrastText(), QStringLiteral("32"));
    EXPECT_EQ(view.SliderValue(), 32);
    for (const Control c : {Control::ContrastText, Control::ContrastSlider,
                            Control::ReadContrastButton, Control::WriteContrastButton}) {
        EXPECT_TRUE(view.IsEnabled(c));
    }
    EXPECT_TRUE(com.Writes().isEmpty()) << "the phone shows the value read already";
}

TEST_F(TakenOver, EditsGoLiveAndAWriteTellsWhatThePhoneHolds) {
    bool stop = false;
    bool done = false;
    StartAndRead(link, view, view.PortEntry(0), stop, done);
    ASSERT_TRUE(RunUntil([&done] { return done; }));
    Forget();
    session.TakeOver(ReadBlock());
    std::optional<CheckedWrite> written;
    QObject::connect(&session, &ServiceSession::Written,
                     [&written](const CheckedWrite& w) { written = w; });
    Act([this] { view.Type(QStringLiteral("40")); });
    EXPECT_EQ(phone.LiveValues(), QList<int>{40});
    ClickWrite();
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->Verified());
    EXPECT_EQ(static_cast<quint8>(written->readBack.block.Data.at(0)), 40);
    ASSERT_EQ(phone.committed.size(), 1);
    EXPECT_EQ(static_cast<quint8>(phone.committed.value(0).data.at(0)), 40);
    EXPECT_EQ(view.Guidance(), QStringLiteral("Contrast 40 stored and checked."));
}

}  // namespace
}  // namespace velmora::test
