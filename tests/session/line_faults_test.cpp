#include <gmock/gmock.h>

#include "support/session_fixture.h"

namespace velmora::test {
namespace {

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
    ExpectReady();
}

// The device goes away right after the program wrote the request named, while it waits.
class LineLost : public SessionTest {
protected:
    void LoseAfter(const QString& name) {
        phone.onHeard = [this, name](const Heard& h) {
            if (h.name == name && !lost) {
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
        EXPECT_FALSE(phone.quitSeen);
        // Nothing was written to the port once it was gone.
        EXPECT_EQ(com.Log().filter(QStringLiteral("write-closed")), QStringList());
        EXPECT_EQ(view.EndProgramCalls(), 0);
        // Later events bring no second message.
        QCoreApplication::processEvents();
        EXPECT_EQ(view.messages.size(), 1);
    }

    bool lost = false;
};

class LineLostDuringInit : public LineLost, public ::testing::WithParamInterface<const char*> {};

TEST_P(LineLostDuringInit, EndsTheStartWithOneMessage) {
    phone.Queue(Req::Probe, {{}});
    LoseAfter(QString::fromLatin1(GetParam()));
    Init();
    ExpectOneLossAndStopped();
    ASSERT_FALSE(phone.Log().isEmpty());
    EXPECT_EQ(phone.Log().last().name, QString::fromLatin1(GetParam()));
    EXPECT_FALSE(view.statusHistory.contains(QStringLiteral("Service mode ready.")));
}

INSTANTIATE_TEST_SUITE_P(Session, LineLostDuringInit,
                         ::testing::Values("probe", "check FE", "info", "speed", "block-info 5007",
                                           "chunk 30 15", "contrast 32"),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param);
                             name.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
                             return name.toStdString();
                         });

// The ready session, idle or in an exchange the user started, loses its line.
enum class UserAct { Nothing, ClickRead, TypeTwenty, ClickWrite };

struct ReadyLossCase {
    const char* name;
    UserAct act;
    const char* during;  // the request whose wait the line goes in
};

class LineLostWhenReady : public LineLost, public ::testing::WithParamInterface<ReadyLossCase> {};

TEST_P(LineLostWhenReady, EndsTheSessionWithOneMessage) {
    ReachReady();
    const ReadyLossCase& c = GetParam();
    LoseAfter(QString::fromLatin1(c.during));
    switch (c.act) {
        case UserAct::Nothing:
            lost = true;
            Act([this] { com.Lose(QStringLiteral("device gone")); });
            break;
        case UserAct::ClickRead:
            ClickRead();
            break;
        case UserAct::TypeTwenty:
            Type("20");
            break;
        case UserAct::ClickWrite:
            ClickWrite();
            break;
    }
    if (c.act != UserAct::Nothing) {
        ASSERT_FALSE(phone.Log().isEmpty());
        EXPECT_EQ(phone.Log().last().name, QString::fromLatin1(c.during));
    }
    ExpectOneLossAndStopped();
    // The controls go back as after an Exit, without sending anything.
    EXPECT_EQ(view.ContrastText(), QString());
    EXPECT_EQ(view.SliderValue(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Session, LineLostWhenReady,
    ::testing::Values(ReadyLossCase{"Idle", UserAct::Nothing, ""},
                      ReadyLossCase{"Read", UserAct::ClickRead, "chunk 0 30"},
                      ReadyLossCase{"LiveCommand", UserAct::TypeTwenty, "contrast 20"},
                      ReadyLossCase{"WriteAnnouncement", UserAct::ClickWrite, "write-info 5007 45"},
                      ReadyLossCase{"WriteChunk", UserAct::ClickWrite, "write-data 20 20"},
                      // The commit went out: the phone may hold the block, but nothing can
                      // be read back on a line that is gone.
                      ReadyLossCase{"WriteCommit", UserAct::ClickWrite, "write-ok 5007"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, LostLineReasonFromTheControlIsTheMessage) {
    // The reason comes from the serial control as it stands; the session adds nothing.
    const QString reason = QStringLiteral(
        "The connection to the phone on COM1 was lost: device gone. Check the cable and the "
        "adapter, then press Init to start again.");
    phone.onHeard = [&](const Heard& h) {
        if (h.req == Req::Info) {
            com.Lose(reason);
        }
    };
    Init();
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0].text, reason);
}

TEST_F(SessionTest, WrongAnswerToTheLiveCommandOfTheValueReadEndsTheProgramThere) {
    phone.Always(Req::Contrast, {Hex("05 01 04 11")});
    Init();
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0].text, QStringLiteral("Error №7 (SetContrastQuery)..."));
    EXPECT_EQ(view.EndProgramCalls(), 1);
    // The run unwinds without touching the window or the line again.
    ASSERT_FALSE(Trace().isEmpty());
    EXPECT_EQ(Trace().last(), QStringLiteral("contrast 32"));
    EXPECT_EQ(view.StartCaption(), QStringLiteral("Stop"));
    EXPECT_FALSE(view.statusHistory.contains(QStringLiteral("Service mode ready.")));
    EXPECT_FALSE(view.IsEnabled(Control::ReadContrastButton));
}

}  // namespace
}  // namespace velmora::test
