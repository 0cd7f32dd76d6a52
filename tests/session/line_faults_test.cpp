#include <gmock/gmock.h>

#include "link/requests.h"
#include "session_fixture.h"

namespace velmora::test {
namespace {

const QString kLost = QStringLiteral(
    "The connection to the phone on COM1 was lost: device gone. Check the cable and the "
    "adapter, then press Init to start again.");

TEST_F(SessionTest, PortThatCannotBeOpenedIsReportedAndTheStartEnds) {
    const QString reason = QStringLiteral(
        "The port COM1 cannot be opened: it is in use by another program. Close that program, "
        "then press Init again.");
    com.FailOpen(reason);
    Init();
    ASSERT_EQ(view.messages.size(), 1);
    const Message& m = view.messages[0];
    EXPECT_EQ(m.text, reason);
    EXPECT_EQ(m.title, QStringLiteral("Velmora"));
    EXPECT_EQ(m.icon, MessageIcon::Critical);
    EXPECT_EQ(m.buttons, MessageButtons::Ok);
    ExpectStopped();
    EXPECT_TRUE(com.Writes().isEmpty());
    EXPECT_FALSE(view.statusHistory.contains(QStringLiteral("Scanning...")));

    // Once the port is free, the next Init starts as usual.
    com.FailOpen(QString());
    Init();
    EXPECT_EQ(view.StatusText(), QStringLiteral("Service mode ready."));
}

// The device goes away right after the program wrote the request named, while it waits.
struct LossCase {
    const char* name;
    const char* write;
};

class LineLost : public SessionTest, public ::testing::WithParamInterface<LossCase> {
protected:
    void LoseAfter(const QString& write) {
        phone.afterWrite = [this, write](const ByteString& w) {
            if (Describe(w) == write && !lost) {
                lost = true;
                com.Lose(QStringLiteral("device gone"));
            }
        };
    }

    void ExpectOneLossAndStopped() {
        EXPECT_TRUE(lost);
        ASSERT_EQ(view.messages.size(), 1);
        EXPECT_EQ(view.messages[0].text, QStringLiteral("device gone"));
        EXPECT_EQ(view.messages[0].icon, MessageIcon::Critical);
        EXPECT_EQ(view.messages[0].buttons, MessageButtons::Ok);
        ExpectStopped();
        EXPECT_FALSE(Writes().contains(QStringLiteral("quit")));
        // Nothing was written to the port once it was gone.
        EXPECT_EQ(Trace(com).filter(QStringLiteral("write-closed")), QStringList());
        EXPECT_EQ(view.EndProgramCalls(), 0);
        // Later events bring no second message.
        QCoreApplication::processEvents();
        EXPECT_EQ(view.messages.size(), 1);
    }

    bool lost = false;
};

TEST_P(LineLost, DuringInitEndsTheStartWithOneMessage) {
    phone.probeAnswers = {ByteString()};
    LoseAfter(QString::fromLatin1(GetParam().write));
    Init();
    ExpectOneLossAndStopped();
    EXPECT_EQ(Writes().last(), QString::fromLatin1(GetParam().write));
    EXPECT_FALSE(view.statusHistory.contains(QStringLiteral("Service mode ready.")));
}

INSTANTIATE_TEST_SUITE_P(Session, LineLost,
                         ::testing::Values(LossCase{"ProbePause", "probe"},
                                           LossCase{"ConfirmationPause", "check FE"},
                                           LossCase{"InfoWait", "info"},
                                           LossCase{"SpeedWait", "speed"},
                                           LossCase{"BlockInfoWait", "block-info 5007"},
                                           LossCase{"ChunkWait", "chunk 30 15"},
                                           LossCase{"LiveCommandOfTheValueRead", "contrast 32"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineLost, WhileTheReadySessionIsIdle) {
    ReachReady();
    com.Lose(QStringLiteral("device gone"));
    lost = true;
    QCoreApplication::processEvents();
    ExpectOneLossAndStopped();
    EXPECT_EQ(view.ContrastText(), QString());
    EXPECT_EQ(view.SliderValue(), 0);
}

TEST_F(LineLost, DuringAReadOrALiveCommandOfTheReadySession) {
    for (const char* write : {"chunk 0 30", "contrast 20"}) {
        ReachReady();
        view.messages.clear();
        lost = false;
        LoseAfter(QString::fromLatin1(write));
        if (QLatin1String(write).startsWith(QLatin1String("chunk"))) {
            session.ReadContrastButton_Click();
        } else {
            view.Type(QStringLiteral("20"));
        }
        ExpectOneLossAndStopped();
        phone.afterWrite = nullptr;
    }
}

TEST_F(LineLost, DuringAWriteOfTheReadySession) {
    ReachReady();
    view.messages.clear();
    phone.afterWrite = [this](const ByteString& w) {
        if (Describe(w).startsWith(QLatin1String("bytes 14")) && !lost) {
            lost = true;
            com.Lose(QStringLiteral("device gone"));
        }
    };
    session.WriteContrastButton_Click();
    ExpectOneLossAndStopped();
}

TEST_F(SessionTest, LostLineReasonFromTheRealControlReadsAsAMessage) {
    // The reason comes from the serial control as it stands; the session adds nothing.
    com.onOutput = nullptr;
    phone.afterWrite = nullptr;
    SessionPhone other(com, timer);
    other.afterWrite = [this](const ByteString& w) {
        if (w == InfoQuery()) {
            com.Lose(kLost);
        }
    };
    Init();
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0].text, kLost);
}

TEST_F(SessionTest, WrongAnswerToTheLiveCommandOfTheValueReadEndsTheProgramThere) {
    phone.answer = [](const ByteString& request, int) -> std::optional<ByteString> {
        if (Describe(request).startsWith(QLatin1String("contrast"))) {
            return Hex("05 01 04 11");
        }
        return std::nullopt;
    };
    Init();
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0].text, QStringLiteral("Error №7 (SetContrastQuery)..."));
    EXPECT_EQ(view.EndProgramCalls(), 1);
    // The run unwinds without touching the window or the line again.
    EXPECT_EQ(Trace(com).last(), QStringLiteral("contrast 32"));
    EXPECT_EQ(view.StartCaption(), QStringLiteral("Stop"));
    EXPECT_FALSE(view.statusHistory.contains(QStringLiteral("Service mode ready.")));
    EXPECT_FALSE(view.IsEnabled(Control::ReadContrastButton));
}

}  // namespace
}  // namespace velmora::test
