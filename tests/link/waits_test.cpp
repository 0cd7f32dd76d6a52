#include <gtest/gtest.h>

#include <QCoreApplication>

#include "link/link.h"
#include "support/await.h"
#include "support/fake_com.h"
#include "support/hex.h"
#include "support/manual_timer.h"

namespace velmora {
namespace {

using test::Await;
using test::FakeCom;
using test::Hex;
using test::ManualTimer;

class Waits : public ::testing::Test {
protected:
    void SetUp() override {
        com.CommPort(QStringLiteral("COM1"));
        ASSERT_TRUE(com.PortOpen(true));
    }

    // Runs fn from the event loop, after the events already queued. Work still queued when
    // the test ends goes with its fixture.
    void Post(std::function<void()> fn) {
        QMetaObject::invokeMethod(&com, std::move(fn), Qt::QueuedConnection);
    }

    // The phone answers the next request with these batches, one receive event each.
    void AnswerWith(std::initializer_list<const char*> batches) {
        QList<ByteString> list;
        for (const char* b : batches) {
            list << Hex(b);
        }
        com.onOutput = [this, list](const ByteString&) { DeliverEach(list, 0); };
    }

    void DeliverEach(QList<ByteString> batches, int i) {
        if (i >= batches.size()) {
            return;
        }
        com.Deliver(batches[i]);
        QMetaObject::invokeMethod(
            &com, [this, batches, i] { DeliverEach(batches, i + 1); }, Qt::QueuedConnection);
    }

    // Awaits the wait's end from the event loop. A wait that never ends has already failed
    // the test; it reads as the end of the program then.
    Heard Wait(QCoro::Task<Heard>&& wait) {
        return Await(std::move(wait)).value_or(Heard{WaitEnd::Ending, {}, false});
    }

    // The info request, then its reply awaited.
    Heard Request(int interval_ms, int min_bytes) {
        link.Arm();
        com.Output(Hex("02 01 03 14"));
        return Wait(link.AwaitReply(interval_ms, min_bytes));
    }

    WaitEnd Pause(int interval_ms) {
        return Await(link.TimedPause(interval_ms)).value_or(WaitEnd::Ending);
    }

    FakeCom com;
    ManualTimer timer;
    Link link{com, timer};
};

TEST_F(Waits, CompleteFrameInOneBatchOrOneBytePerEvent) {
    for (auto batches : {std::initializer_list<const char*>{"05 01 04 10"},
                         std::initializer_list<const char*>{"05", "01", "04", "10"}}) {
        AnswerWith(batches);
        const Heard heard = Request(1000, 1);
        EXPECT_EQ(heard.end, WaitEnd::Reply);
        EXPECT_TRUE(heard.Judgeable());
        EXPECT_EQ(heard.reply.Status, ReplyStatus::Complete);
        EXPECT_EQ(heard.reply.Kind, 0x05);
        EXPECT_EQ(heard.reply.Length, 1);
        EXPECT_EQ(heard.reply.Cmd, 0x10);
        EXPECT_EQ(heard.reply.Data, Hex("05 01 04 10"));
        EXPECT_FALSE(heard.timedOut);
        EXPECT_FALSE(link.Awaiting());
        EXPECT_EQ(com.RThreshold(), 0);
        EXPECT_FALSE(timer.Enabled());
    }
}

// A reply and the timer's event handled in the same pass: the wait ends as the first of
// them says, and a later timer event does not mark the reply as timed out.
TEST_F(Waits, FirstEndingWinsWhenEventsComeTogether) {
    timer.SetAutoFire(true);
    AnswerWith({"05 01 04 10"});
    Heard heard = Request(1000, 1);
    EXPECT_EQ(heard.end, WaitEnd::Reply);
    EXPECT_FALSE(heard.timedOut);
    EXPECT_EQ(heard.reply.Status, ReplyStatus::Complete);

    com.onOutput = [this](const ByteString&) { com.Lose(); };
    heard = Request(1000, 1);
    EXPECT_EQ(heard.end, WaitEnd::LineLost);
    EXPECT_FALSE(heard.Judgeable());
    EXPECT_FALSE(heard.timedOut);
}

TEST_F(Waits, WrongCheckByteInOneBatchCompletesTheFrame) {
    AnswerWith({"05 01 05 10"});
    const Heard heard = Request(1000, 1);
    EXPECT_EQ(heard.end, WaitEnd::Reply);
    EXPECT_EQ(heard.reply.Status, ReplyStatus::Complete);
}

TEST_F(Waits, WrongCheckByteEndsTheWaitAndTheRestStaysForTheNextReply) {
    AnswerWith({"05 01 05"});
    Heard heard = Request(1000, 1);
    EXPECT_EQ(heard.end, WaitEnd::Reply);
    EXPECT_EQ(heard.reply.Status, ReplyStatus::BadCheck);
    com.Deliver(Hex("10"));
    QCoreApplication::processEvents();
    EXPECT_EQ(com.InBufferCount(), 1) << "no read while no reply is awaited";

    com.onOutput = nullptr;
    timer.SetAutoFire(true);
    heard = Request(1000, 1);
    EXPECT_EQ(heard.end, WaitEnd::TimedOut);
    EXPECT_EQ(heard.reply.Data, Hex("10"));
    EXPECT_EQ(heard.reply.Kind, 0x10);
}

TEST_F(Waits, BytesAfterTheFrameInTheSameBatchAreKept) {
    AnswerWith({"05 01 04 10 FF"});
    const Heard heard = Request(1000, 1);
    EXPECT_EQ(heard.end, WaitEnd::Reply);
    EXPECT_EQ(heard.reply.Status, ReplyStatus::Complete);
    EXPECT_EQ(heard.reply.Data, Hex("05 01 04 10 FF"));
}

// Each wait starts from an empty reply: what the last one heard does not carry over.
TEST_F(Waits, NothingAtAllEndsAtTheTimerWithTheReplyCleared) {
    timer.SetAutoFire(true);
    AnswerWith({"AA BB"});
    EXPECT_EQ(Request(1000, 5).reply.Data, Hex("AA BB"));
    const qint64 before = timer.ElapsedMs();

    com.onOutput = nullptr;
    const Heard heard = Request(1000, 5);
    EXPECT_EQ(heard.end, WaitEnd::TimedOut);
    EXPECT_TRUE(heard.Judgeable());
    EXPECT_TRUE(heard.timedOut);
    EXPECT_EQ(heard.reply, Reply{});
    EXPECT_EQ(timer.ElapsedMs() - before, 1000);
    EXPECT_EQ(timer.Interval(), 0) << "the timer fires once for each start";
    EXPECT_FALSE(link.Awaiting());
}

TEST_F(Waits, FewerThanMinBytesAtTheTimerEndTheWait) {
    timer.SetAutoFire(true);
    AnswerWith({"05 00 05"});
    Heard heard = Request(1000, 5);
    EXPECT_EQ(heard.end, WaitEnd::TimedOut);
    EXPECT_EQ(heard.reply.Status, ReplyStatus::Incomplete);
    EXPECT_EQ(heard.reply.Data, Hex("05 00 05"));

    AnswerWith({"14 07 13 11"});
    heard = Request(5000, 5);
    EXPECT_EQ(heard.end, WaitEnd::TimedOut);
    EXPECT_EQ(heard.reply.Data, Hex("14 07 13 11"));
    EXPECT_EQ(heard.reply.Status, ReplyStatus::Incomplete);
}

// Five bytes of a longer frame when the timer fires: the wait goes on until the frame
// completes.
TEST_F(Waits, MinBytesInWhenTheTimerFiresTheWaitGoesOn) {
    bool stillWaiting = false;
    com.onOutput = [&](const ByteString&) {
        com.Deliver(Hex("14 07 13 11 8F"));
        Post([&] {
            timer.Fire();
            Post([&] {
                stillWaiting = link.Awaiting() && timer.Running();
                com.Deliver(Hex("13 2D 00 00 A0"));
            });
        });
    };
    const Heard heard = Request(5000, 5);
    EXPECT_EQ(heard.end, WaitEnd::Reply);
    EXPECT_TRUE(stillWaiting);
    EXPECT_EQ(heard.reply.Status, ReplyStatus::Complete);
    EXPECT_EQ(heard.reply.Data, Hex("14 07 13 11 8F 13 2D 00 00 A0"));
    EXPECT_TRUE(heard.timedOut) << "the timer did fire";
}

// A reply that began but stops arriving: once a further interval passes without a new
// byte the wait ends, and what arrived is judged as it stands.
TEST_F(Waits, StalledReplyEndsAfterAnIntervalWithoutNewBytes) {
    int checks = 0;
    com.onOutput = [&](const ByteString&) {
        com.Deliver(Hex("05 00 05"));
        Post([&] {
            timer.Fire();  // three bytes in: with one required, the wait goes on
            Post([&] {
                checks += link.Awaiting();
                com.Deliver(Hex("EE"));  // still arriving
                Post([&] {
                    timer.Fire();
                    Post([&] {
                        checks += link.Awaiting();
                        timer.Fire();  // nothing new since the last firing
                    });
                });
            });
        });
    };
    const Heard heard = Request(1000, 1);
    EXPECT_EQ(heard.end, WaitEnd::TimedOut);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(heard.reply.Data, Hex("05 00 05 EE"));
    EXPECT_EQ(heard.reply.Status, ReplyStatus::Incomplete);
    EXPECT_TRUE(heard.timedOut);
    EXPECT_FALSE(link.Awaiting());
    EXPECT_EQ(timer.Firings(), 3);
}

// Noise that keeps coming without ever making a frame (Length 0 never completes) cannot
// hold the wait: it ends after a bounded number of intervals.
TEST_F(Waits, ReplyThatTricklesOnWithoutCompletingEndsInBoundedTime) {
    std::function<void()> drip = [&] {
        if (!link.Awaiting()) {
            return;
        }
        com.Deliver(Hex("EE"));
        Post([&] {
            timer.Fire();
            Post(drip);
        });
    };
    com.onOutput = [&](const ByteString&) {
        com.Deliver(Hex("05 00 05"));
        Post(drip);
    };
    const Heard heard = Request(500, 1);
    EXPECT_EQ(heard.end, WaitEnd::TimedOut);
    EXPECT_EQ(heard.reply.Status, ReplyStatus::Incomplete);
    EXPECT_EQ(timer.Firings(), 5) << "the first interval and four more";
    EXPECT_EQ(timer.ElapsedMs(), 5 * 500);
    EXPECT_EQ(heard.reply.Data.size(), 3 + 5);
}

TEST_F(Waits, BytesThatCameBeforeArmingAreDelivered) {
    com.Output(Hex("14 07 13 11 8F 13 2D 00 00 A0"));
    com.Deliver(Hex("14 02 16 11 11"));  // the phone answered before reception was armed
    QCoreApplication::processEvents();
    const Heard heard = Wait(link.AwaitReply(5000, 5));
    EXPECT_EQ(heard.end, WaitEnd::Reply);
    EXPECT_EQ(heard.reply.Data, Hex("14 02 16 11 11"));
}

TEST_F(Waits, NoReadOutsideAWaitOrForOtherEvents) {
    com.RThreshold(1);
    com.Deliver(Hex("05 01 04 10"));
    QCoreApplication::processEvents();
    EXPECT_EQ(com.InBufferCount(), 4) << "no reply is awaited: the bytes stay";

    // During a wait, bytes wait in the buffer and an event of another kind comes: it reads
    // nothing.
    com.InBufferCount(0);
    com.onOutput = [this](const ByteString&) {
        Post([this] {
            com.Hold(Hex("05 01 04 10"));
            com.RaiseEvent(1001);  // a line error, not a receive event
            Post([this] { timer.Fire(); });
        });
    };
    const Heard heard = Request(1000, 1);
    EXPECT_EQ(heard.end, WaitEnd::TimedOut);
    EXPECT_TRUE(heard.reply.Data.isEmpty());
    EXPECT_EQ(com.InBufferCount(), 4);
}

// The pause awaits no reply: bytes that come meanwhile stay in the receive buffer, and the
// window may close.
TEST_F(Waits, TimedPauseLeavesReceptionAlone) {
    bool awaitingDuringPause = true;
    com.onOutput = [this, &awaitingDuringPause](const ByteString&) {
        com.Deliver(Hex("55 A0"));
        Post([this, &awaitingDuringPause] {
            awaitingDuringPause = link.Awaiting();
            timer.Fire();
        });
    };
    com.InputLen(0);
    com.RThreshold(1);
    com.Output(Hex("55"));
    EXPECT_EQ(Pause(100), WaitEnd::TimedOut);
    EXPECT_FALSE(awaitingDuringPause);
    EXPECT_EQ(com.Input(), Hex("55 A0"));
    EXPECT_EQ(timer.ElapsedMs(), 100);
    EXPECT_EQ(timer.Firings(), 1);
    EXPECT_FALSE(timer.Enabled());
}

TEST_F(Waits, LostPortEndsTheWaitAtOnce) {
    com.onOutput = [this](const ByteString&) { com.Lose(); };
    EXPECT_EQ(Request(5000, 5).end, WaitEnd::LineLost);
    EXPECT_FALSE(link.Awaiting());
    EXPECT_EQ(timer.Firings(), 0);
    EXPECT_TRUE(link.Cut());
    // The port stays lost: later waits do not wait for a reply that cannot come.
    EXPECT_EQ(Wait(link.AwaitReply(1000, 1)).end, WaitEnd::LineLost);
    EXPECT_EQ(Pause(100), WaitEnd::LineLost);
    EXPECT_EQ(timer.Firings(), 0);
}

TEST_F(Waits, EndingStopsThisWaitAndEveryLaterOne) {
    com.onOutput = [this](const ByteString&) { Post([this] { link.SetEnding(); }); };
    EXPECT_EQ(Request(1000, 1).end, WaitEnd::Ending);
    EXPECT_TRUE(link.Ending());
    EXPECT_TRUE(link.Cut());
    EXPECT_FALSE(link.Awaiting());
    EXPECT_EQ(Wait(link.AwaitReply(1000, 1)).end, WaitEnd::Ending);
    EXPECT_EQ(Pause(100), WaitEnd::Ending);
    EXPECT_EQ(timer.Firings(), 0);
}

// Whatever decides a wait (the reply's last byte, the timer, the port failing), the code
// after the wait goes on from the event loop once that handler has returned, never inside
// it: no handler runs inside another.
TEST_F(Waits, TheWaiterGoesOnOnlyAfterTheDecidingHandlerHasReturned) {
    enum class Decider { Receive, Timer, PortLost };
    struct Row {
        const char* name;
        Decider decider;
        WaitEnd end;
    };
    const Row rows[] = {{"the reply's last byte", Decider::Receive, WaitEnd::Reply},
                        {"the timer", Decider::Timer, WaitEnd::TimedOut},
                        {"the port failing", Decider::PortLost, WaitEnd::LineLost}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeCom lineCom;
        ManualTimer lineTimer;
        Link lineLink{lineCom, lineTimer};
        lineCom.CommPort(QStringLiteral("COM1"));
        ASSERT_TRUE(lineCom.PortOpen(true));

        bool resumed = false;
        bool resumedInsideHandler = false;
        int handlerRuns = 0;
        // Connected after the link's own handlers: runs once they have returned, in the
        // same emission.
        const auto afterHandler = [&] {
            ++handlerRuns;
            resumedInsideHandler = resumedInsideHandler || resumed;
        };
        QObject::connect(&lineCom, &SerialControl::OnComm, &lineCom, afterHandler);
        QObject::connect(&lineTimer, &IntervalTimer::Timer, &lineTimer, afterHandler);
        QObject::connect(&lineCom, &SerialControl::PortLost, &lineCom, afterHandler);

        const auto waiter = [&]() -> QCoro::Task<WaitEnd> {
            const Heard heard = co_await lineLink.AwaitReply(1000, 1);
            resumed = true;
            co_return heard.end;
        };
        lineCom.onOutput = [&](const ByteString&) {
            switch (row.decider) {
                case Decider::Receive:
                    lineCom.Deliver(Hex("05 01 04 10"));
                    break;
                case Decider::Timer:
                    QMetaObject::invokeMethod(
                        &lineTimer, [&] { lineTimer.Fire(); }, Qt::QueuedConnection);
                    break;
                case Decider::PortLost:
                    lineCom.Lose();
                    break;
            }
        };
        lineCom.Output(Hex("02 01 03 14"));
        EXPECT_EQ(Await(waiter()).value_or(WaitEnd::Ending), row.end);
        EXPECT_TRUE(resumed);
        EXPECT_EQ(handlerRuns, 1);
        EXPECT_FALSE(resumedInsideHandler);
    }
}

}  // namespace
}  // namespace velmora
