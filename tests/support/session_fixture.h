#pragma once

#include <gtest/gtest.h>

#include "form/service_session.h"
#include "support/phone_line.h"

namespace velmora::test {

// A block of size bytes whose first byte is the contrast and the rest a pattern.
inline QByteArray ContrastBlockOf(int size, std::uint8_t contrast) {
    QByteArray b;
    for (int i = 0; i < size; ++i) {
        b.append(static_cast<char>(i == 0 ? contrast : 0x80 + i));
    }
    return b;
}

// The session behind its window as plain fields, with the scripted phone on the line.
// The window is loaded, and its text box and port chooser raise their handlers as the
// real ones do. The phone holds block 5007 of 45 bytes with contrast 32.
class SessionTest : public ::testing::Test, protected PhoneLine {
protected:
    SessionTest() {
        view.onTextChanged = [this] { session.ContrastText_Change(); };
        view.onPortSelected = [this] { session.Combo3_Click(); };
        phone.ContrastBlock() = StoredBlock{ContrastBlockOf(45, 32), 0x5A};
        QObject::connect(&session, &ServiceSession::Settled, [this] { ++settled; });
        session.Form_Load();
    }

    // Does what the user does, then lets the event loop run until the work it asked for
    // is over: the session is no longer busy and has said so.
    void Act(const std::function<void()>& action) {
        const int before = settled;
        action();
        ASSERT_TRUE(RunUntil([&] { return !session.Busy() && settled > before; }))
            << "the session did not settle";
    }

    // Does what the user does where it may ask for no work, and lets the events it
    // caused run.
    void Handle(const std::function<void()>& action) {
        action();
        ASSERT_TRUE(RunUntil([&] { return !session.Busy(); })) << "the session did not settle";
        QCoreApplication::processEvents();
    }

    void Init() {
        Act([this] { session.StartButton_Click(); });
    }
    void ClickStart() {
        Act([this] { session.StartButton_Click(); });
    }
    void ClickRead() {
        Act([this] { session.ReadContrastButton_Click(); });
    }
    void ClickWrite() {
        Act([this] { session.WriteContrastButton_Click(); });
    }
    void Type(const char* text) {
        Act([&] { view.Type(QString::fromUtf8(text)); });
    }

    // A session in the ready state, with the record of its start forgotten.
    void ReachReady() {
        Init();
        ASSERT_EQ(session.State(), SessionState::Ready);
        ASSERT_EQ(view.StartCaption(), QStringLiteral("Exit"));
        Forget();
    }

    // The window as the closing steps leave it, the keyboard on the start button.
    void ExpectStopped() const {
        EXPECT_EQ(session.State(), SessionState::Idle);
        EXPECT_EQ(view.StatusText(), QStringLiteral("Stopped."));
        EXPECT_EQ(view.StartCaption(), QStringLiteral("Init"));
        EXPECT_TRUE(view.IsEnabled(Control::StartButton));
        EXPECT_TRUE(view.IsEnabled(Control::Combo3));
        EXPECT_FALSE(view.IsEnabled(Control::ContrastText));
        EXPECT_FALSE(view.IsEnabled(Control::ContrastSlider));
        EXPECT_FALSE(view.IsEnabled(Control::ReadContrastButton));
        EXPECT_FALSE(view.IsEnabled(Control::WriteContrastButton));
        EXPECT_EQ(view.Focus(), Control::StartButton);
        EXPECT_FALSE(com.PortOpen());
    }

    // The window of the ready state.
    void ExpectReady() const {
        EXPECT_EQ(session.State(), SessionState::Ready);
        EXPECT_EQ(view.StatusText(), QStringLiteral("Service mode ready."));
        EXPECT_EQ(view.StartCaption(), QStringLiteral("Exit"));
        for (Control c :
             {Control::StartButton, Control::ReadContrastButton, Control::WriteContrastButton,
              Control::ContrastSlider, Control::ContrastText}) {
            EXPECT_TRUE(view.IsEnabled(c)) << static_cast<int>(c);
        }
        EXPECT_FALSE(view.IsEnabled(Control::Combo3));
        EXPECT_TRUE(com.PortOpen());
    }

    int settled = 0;
    ServiceSession session{view, link};
};

}  // namespace velmora::test
