#include <gmock/gmock.h>

#include "link/requests.h"
#include "session_fixture.h"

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

    // Asks to close from inside the wait that follows the first write named so.
    void CloseDuring(const QString& write) {
        phone.afterWrite = [this, write](const ByteString& w) {
            if (Describe(w) == write && !refusedInWait) {
                Post([this] { refusedInWait = Close(); });
            }
        };
    }

    std::optional<bool> refusedInWait;
};

TEST_F(CloseRequest, IdleEndsTheProgramWithoutSending) {
    EXPECT_FALSE(Close());
    EXPECT_EQ(view.EndProgramCalls(), 1);
    EXPECT_TRUE(com.Log().isEmpty());
}

TEST_F(CloseRequest, IdleAfterASessionEndsTheProgramWithoutSending) {
    ReachReady();
    session.StartButton_Click();
    com.ClearLog();
    EXPECT_FALSE(Close());
    EXPECT_EQ(view.EndProgramCalls(), 1);
    EXPECT_TRUE(com.Log().isEmpty());
}

TEST_F(CloseRequest, DuringTheBootProbeEndsTheProgramAtOnce) {
    phone.probeAnswers = {ByteString(), ByteString(), ByteString()};
    CloseDuring(QStringLiteral("probe"));
    Init();
    EXPECT_EQ(refusedInWait, false);
    EXPECT_EQ(view.EndProgramCalls(), 1);
    // The run is abandoned where it stood: no further probe, no closing steps, no quit.
    EXPECT_EQ(Writes(), QStringList{QStringLiteral("probe")});
    EXPECT_FALSE(com.Log().contains(QStringLiteral("close")));
    EXPECT_EQ(view.StatusText(), QStringLiteral("Scanning..."));
    EXPECT_TRUE(view.messages.isEmpty());
}

TEST_F(CloseRequest, DuringAStartingReplyWaitIsRefusedAndTheRunGoesOn) {
    CloseDuring(QStringLiteral("info"));
    Init();
    EXPECT_EQ(refusedInWait, true);
    EXPECT_EQ(view.EndProgramCalls(), 0);
    EXPECT_EQ(view.StatusText(), QStringLiteral("Service mode ready."));
}

TEST_F(CloseRequest, DuringAReadyStateReplyWaitIsRefused) {
    for (const char* write : {"contrast 40", "block-info 5007"}) {
        ReachReady();
        refusedInWait.reset();
        CloseDuring(QString::fromLatin1(write));
        if (QLatin1String(write).startsWith(QLatin1String("contrast"))) {
            view.Type(QStringLiteral("40"));
        } else {
            session.ReadContrastButton_Click();
        }
        EXPECT_EQ(refusedInWait, true) << write;
        EXPECT_EQ(view.EndProgramCalls(), 0);
        EXPECT_EQ(view.StartCaption(), QStringLiteral("Exit"));
        EXPECT_FALSE(Writes().contains(QStringLiteral("quit")));
        session.StartButton_Click();
    }
}

TEST_F(CloseRequest, ReadyOutsideAWaitRunsTheExitFirst) {
    ReachReady();
    EXPECT_FALSE(Close());
    EXPECT_EQ(Trace(com), (QStringList{QStringLiteral("quit"), QStringLiteral("close")}));
    EXPECT_EQ(com.Writes().last(), Hex("0E 01 0F 04"));
    EXPECT_EQ(view.StatusText(), QStringLiteral("Stopped."));
    EXPECT_EQ(view.EndProgramCalls(), 1);
}

TEST_F(CloseRequest, AfterTheLiveCommandsWaitHasEndedIsAccepted) {
    ReachReady();
    view.Type(QStringLiteral("41"));
    EXPECT_EQ(phone.contrastValues, QList<int>{41});
    EXPECT_FALSE(Close());
    EXPECT_EQ(Writes().last(), QStringLiteral("quit"));
}

}  // namespace
}  // namespace velmora::test
