// SIGINT and SIGTERM arrive as a Qt signal from the event loop.
#include "console/signal_notifier.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <csignal>

namespace velmora {
namespace {

constexpr int kDeliveryDeadlineMs = 5000;  // the loop's next pass; generous for a loaded CI

TEST(SignalNotifier, RaisedSignalsAreReportedOnTheLoopNotInsideTheHandler) {
    SignalNotifier notifier;
    ASSERT_TRUE(notifier.Installed());
    QSignalSpy spy(&notifier, &SignalNotifier::Interrupted);
    ASSERT_EQ(std::raise(SIGINT), 0);
    // The handler only wrote to the pipe: nothing has been reported yet.
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(spy.wait(kDeliveryDeadlineMs));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), SIGINT);

    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(spy.wait(kDeliveryDeadlineMs));
    EXPECT_EQ(spy.last().at(0).toInt(), SIGTERM);
    EXPECT_EQ(notifier.Count(), 2);
}

TEST(SignalNotifier, PutsTheEarlierHandlingBackAndLeavesIgnoredSignalsIgnored) {
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &before), 0);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction termBefore = {};
    ASSERT_EQ(::sigaction(SIGTERM, &ignore, &termBefore), 0);
    {
        SignalNotifier notifier;
        struct sigaction now = {};
        ::sigaction(SIGINT, nullptr, &now);
        EXPECT_NE(now.sa_handler, before.sa_handler);
        ::sigaction(SIGTERM, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
    }
    struct sigaction after = {};
    ::sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    ::sigaction(SIGTERM, &termBefore, nullptr);
}

}  // namespace
}  // namespace velmora
