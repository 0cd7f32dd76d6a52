#include <gmock/gmock.h>

#include "support/session_fixture.h"

namespace velmora::test {
namespace {

// The window's close box: the close request, and the unload when it is not refused.
class CloseRequest : public SessionTest {
protected:
    // Asks to close; true when the close was refused. An accepted close unloads.
    bool Close() {
        const bool refused = session.Form_QueryUnload();
        if (!refused) {
            session.Form_Unload();
        }
        return refused;
    }

    // Asks to close from inside the wait that follows the first request named so.
    void CloseDuring(const QString& name) {
        phone.onHeard = [this, name](const Heard& h) {
            if (h.name == name && !refusedInWait) {
                Post([this] {
                    awaitingThen = link.Awaiting();
                    refusedInWait = Close();
                });
            }
        };
    }

    std::optional<bool> refusedInWait;
    std::optional<bool> awaitingThen;
};

TEST_F(CloseRequest, IdleEndsTheProgramWithoutSending) {
    EXPECT_FALSE(Close());
    EXPECT_EQ(view.EndProgramCalls(), 1);
    EXPECT_TRUE(com.Log().isEmpty());
}

TEST_F(CloseRequest, IdleAfterASessionEndsTheProgramWithoutSending) {
    ReachReady();
    ClickStart();
    Forget();
    EXPECT_FALSE(Close());
    EXPECT_EQ(view.EndProgramCalls(), 1);
    EXPECT_TRUE(com.Log().isEmpty());
}

TEST_F(CloseRequest, DuringTheBootProbeEndsTheProgramAtOnce) {
    phone.Always(Req::Probe, {});
    CloseDuring(QStringLiteral("probe"));
    Init();
    EXPECT_EQ(awaitingThen, false) << "a pause awaits no reply";
    EXPECT_EQ(refusedInWait, false);
    EXPECT_EQ(view.EndProgramCalls(), 1);
    // The run is abandoned where it stood: no further probe, no closing steps, no quit.
    EXPECT_EQ(Trace(), Strings({"open COM1 57600,n,8,1", "probe"}));
    EXPECT_EQ(view.StatusText(), QStringLiteral("Scanning..."));
    EXPECT_TRUE(view.messages.isEmpty());
}

TEST_F(CloseRequest, DuringAStartingReplyWaitIsRefusedAndTheRunGoesOn) {
    CloseDuring(QStringLiteral("info"));
    Init();
    EXPECT_EQ(awaitingThen, true);
    EXPECT_EQ(refusedInWait, true);
    EXPECT_EQ(view.EndProgramCalls(), 0);
    ExpectReady();
}

// A close request in the wait of a live command, a read or a write.
class CloseInAReadyWait : public CloseRequest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CloseInAReadyWait, IsRefusedAndTheExchangeGoesOn) {
    ReachReady();
    const QString during = QString::fromLatin1(GetParam());
    CloseDuring(during);
    if (during.startsWith(QLatin1String("contrast"))) {
        Type("40");
    } else if (during.startsWith(QLatin1String("block-info"))) {
        ClickRead();
    } else {
        ClickWrite();
    }
    EXPECT_EQ(awaitingThen, true);
    EXPECT_EQ(refusedInWait, true);
    EXPECT_EQ(view.EndProgramCalls(), 0);
    ExpectReady();
    EXPECT_FALSE(phone.quitSeen);
    ASSERT_FALSE(phone.Log().isEmpty());
    EXPECT_EQ(phone.Log().first().name, during);
    EXPECT_NE(phone.Log().last().req, Req::Quit);
}

INSTANTIATE_TEST_SUITE_P(Session, CloseInAReadyWait,
                         ::testing::Values("contrast 40", "block-info 5007", "write-info 5007 45"),
                         [](const auto& info) {
                             return std::string(QString::fromLatin1(info.param)
                                                    .section(QLatin1Char(' '), 0, 0)
                                                    .remove(QLatin1Char('-'))
                                                    .toStdString());
                         });

TEST_F(CloseRequest, ReadyOutsideAWaitRunsTheExitFirst) {
    ReachReady();
    EXPECT_FALSE(Close());
    EXPECT_EQ(Trace(), Strings({"quit", "close"}));
    EXPECT_EQ(com.Writes(), QList<QByteArray>{Hex("0E 01 0F 04")});
    EXPECT_EQ(view.StatusText(), QStringLiteral("Stopped."));
    EXPECT_EQ(view.EndProgramCalls(), 1);
}

TEST_F(CloseRequest, AfterTheLiveCommandsWaitHasEndedIsAccepted) {
    ReachReady();
    Type("41");
    EXPECT_EQ(phone.LiveValues(), QList<int>{41});
    EXPECT_FALSE(Close());
    EXPECT_EQ(Names(), Strings({"contrast 41", "quit"}));
    EXPECT_EQ(view.EndProgramCalls(), 1);
}

// The program is to end within seconds (the console's close on Windows): the session ends at
// once, from inside the wait that follows the request named, the quit request going out
// first where the phone runs the loader; the window's close request that follows is taken
// and sends nothing more.
struct AtOnceCase {
    const char* name;
    const char* during;
    bool ready;  // the session stands ready first; otherwise Init starts it
    bool quit;   // the phone runs the loader then
};

void PrintTo(const AtOnceCase& c, std::ostream* out) {
    *out << c.name;
}

class EndAtOnce : public CloseRequest, public ::testing::WithParamInterface<AtOnceCase> {};

TEST_P(EndAtOnce, SendsTheQuitFirstWhereThePhoneRunsTheLoaderThenNothingMore) {
    const AtOnceCase& c = GetParam();
    const QString during = QString::fromLatin1(c.during);
    if (during == QLatin1String("probe")) {
        phone.Always(Req::Probe, {});  // the phone switched off: the probes go on
    }
    if (c.ready) {
        ReachReady();
    }
    std::optional<bool> quitSent;
    phone.onHeard = [&](const Heard& h) {
        if (h.name == during && !quitSent) {
            Post([&] {
                quitSent = session.EndAtOnce();
                refusedInWait = Close();
            });
        }
    };
    const std::function<void()> action = [&] {
        if (!c.ready) {
            session.StartButton_Click();
        } else if (during.startsWith(QLatin1String("contrast"))) {
            view.Type(QStringLiteral("40"));
        } else {
            session.WriteContrastButton_Click();
        }
    };
    Act(action);

    EXPECT_EQ(quitSent, c.quit);
    EXPECT_EQ(refusedInWait, false) << "the close after the end at once is taken";
    EXPECT_EQ(view.EndProgramCalls(), 1);
    EXPECT_FALSE(session.EndAtOnce()) << "a second end at once sends nothing";
    // Nothing after the request of the wait but the quit.
    const QStringList names = Names();
    const qsizetype at = names.lastIndexOf(during);
    ASSERT_GE(at, 0) << names.join(' ').toStdString();
    EXPECT_EQ(names.mid(at + 1), c.quit ? Strings({"quit"}) : Strings({}))
        << names.join(' ').toStdString();
    EXPECT_EQ(names.count(QStringLiteral("quit")), c.quit ? 1 : 0);
    EXPECT_EQ(phone.quitSeen, c.quit);
}

INSTANTIATE_TEST_SUITE_P(
    Session, EndAtOnce,
    ::testing::Values(AtOnceCase{"DuringTheBootProbe", "probe", false, false},
                      AtOnceCase{"DuringTheFirstRead", "block-info 5007", false, true},
                      AtOnceCase{"DuringALiveCommand", "contrast 40", true, true},
                      AtOnceCase{"DuringTheWritesFirstChunk", "write-data 0 20", true, true},
                      AtOnceCase{"DuringTheCommit", "write-ok 5007", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloseRequest, EndAtOnceReadyOutsideAWaitSendsOneQuitAndTheCloseNoSecond) {
    ReachReady();
    EXPECT_TRUE(session.EndAtOnce());
    EXPECT_FALSE(Close());
    EXPECT_EQ(com.Writes(), QList<QByteArray>{Hex("0E 01 0F 04")});
    EXPECT_EQ(view.EndProgramCalls(), 1);
}

TEST_F(CloseRequest, EndAtOnceAfterASessionSendsNothing) {
    ReachReady();
    ClickStart();
    Forget();
    EXPECT_FALSE(session.EndAtOnce());
    EXPECT_FALSE(Close());
    EXPECT_TRUE(com.Writes().isEmpty());
    EXPECT_EQ(view.EndProgramCalls(), 1);
}

}  // namespace
}  // namespace velmora::test
