#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace velmora::test {

// How long a test lets the event loop run for something it waits for. Time-outs of the
// program run on a hand-driven timer, so a healthy case needs milliseconds; this only
// turns a hang into a failure.
inline constexpr int kTestDeadlineMs = 10000;

// How often a wait looks at done() again when no event has come: for what changes outside
// the event loop, such as a file another process writes.
inline constexpr int kLookAgainMs = 50;

// Handles events until done() holds or the deadline passes; false then. Between events the
// thread sleeps in the event loop.
inline bool RunUntil(const std::function<bool()>& done, int deadlineMs = kTestDeadlineMs) {
    QDeadlineTimer deadline(deadlineMs);
    QTimer lookAgain;
    lookAgain.start(kLookAgainMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

namespace detail {

// The task's value lands in out; out outlives a test that gave up waiting.
template <typename T>
QCoro::Task<> Collect(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out) {
    *out = co_await std::move(task);
}

inline QCoro::Task<> Collect(QCoro::Task<> task, std::shared_ptr<bool> done) {
    co_await std::move(task);
    *done = true;
}

}  // namespace detail

// Lets the event loop run until the task completes, and gives its value; a task that has
// not completed by the deadline fails the test.
template <typename T>
std::optional<T> Await(QCoro::Task<T>&& task, int deadlineMs = kTestDeadlineMs) {
    auto value = std::make_shared<std::optional<T>>();
    detail::Collect(std::move(task), value);
    EXPECT_TRUE(RunUntil([&] { return value->has_value(); }, deadlineMs))
        << "the task did not complete";
    return *value;
}

inline bool Await(QCoro::Task<>&& task, int deadlineMs = kTestDeadlineMs) {
    auto done = std::make_shared<bool>(false);
    detail::Collect(std::move(task), done);
    const bool completed = RunUntil([&] { return *done; }, deadlineMs);
    EXPECT_TRUE(completed) << "the task did not complete";
    return completed;
}

}  // namespace velmora::test
