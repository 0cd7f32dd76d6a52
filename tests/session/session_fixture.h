#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "link/link.h"
#include "session/service_session.h"
#include "session_phone.h"
#include "support/fake_com.h"
#include "support/fake_view.h"
#include "support/manual_timer.h"

namespace velmora::test {

// Runs fn from the event loop, after the events already queued: inside the wait that is
// pumping at that moment.
inline void Post(std::function<void()> fn) {
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

// A block of size bytes whose first byte is the contrast and the rest a pattern.
inline ByteString ContrastBlockOf(int size, std::uint8_t contrast) {
    ByteString b;
    for (int i = 0; i < size; ++i) {
        b.append(static_cast<char>(i == 0 ? contrast : 0x80 + i));
    }
    return b;
}

// A fake port with the scripted phone on its far end, a timer that fires as soon as nothing
// else is pending, and the window as plain fields.
struct PhoneLine {
    PhoneLine() { timer.SetAutoFire(true); }
    // Work a test queued with Post() and that never ran goes with the test.
    ~PhoneLine() { QCoreApplication::removePostedEvents(qApp); }

    // Writes named as Trace() names them, without the port's other operations.
    QStringList Writes() const {
        QStringList out;
        for (const ByteString& w : com.Writes()) {
            out << Describe(w);
        }
        return out;
    }

    FakeCom com;
    ManualTimer timer;
    Link link{com, timer};
    FakeView view;
    SessionPhone phone{com, timer};
};

// The session with its window as plain fields, a silent-or-scripted phone on a fake port
// and a timer that fires as soon as nothing else is pending. The window is loaded, and its
// text box and port chooser raise their handlers as the real ones do.
class SessionTest : public ::testing::Test, protected PhoneLine {
protected:
    SessionTest() {
        view.onTextChanged = [this] { session.ContrastText_Change(); };
        view.onPortSelected = [this] { session.Combo3_Click(); };
        phone.block = ContrastBlockOf(45, 32);
        session.Form_Load();
    }

    // Presses the start button and lets the run go as far as it goes.
    void Init() { session.StartButton_Click(); }

    // A session in the ready state, with the log of its start forgotten.
    void ReachReady() {
        Init();
        ASSERT_EQ(view.StartCaption(), QStringLiteral("Exit"));
        com.ClearLog();
        view.statusHistory.clear();
        phone.contrastValues.clear();
    }

    // The window as the closing steps leave it.
    void ExpectStopped() const {
        EXPECT_EQ(view.StatusText(), QStringLiteral("Stopped."));
        EXPECT_EQ(view.StartCaption(), QStringLiteral("Init"));
        EXPECT_TRUE(view.IsEnabled(Control::StartButton));
        EXPECT_TRUE(view.IsEnabled(Control::Combo3));
        EXPECT_FALSE(view.IsEnabled(Control::ContrastText));
        EXPECT_FALSE(view.IsEnabled(Control::ContrastSlider));
        EXPECT_FALSE(view.IsEnabled(Control::ReadContrastButton));
        EXPECT_FALSE(view.IsEnabled(Control::WriteContrastButton));
        EXPECT_FALSE(com.PortOpen());
    }

    ServiceSession session{view, link};
};

}  // namespace velmora::test
