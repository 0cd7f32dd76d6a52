#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <optional>

#include "link/link.h"
#include "session/service_session.h"
#include "support/await.h"
#include "support/fake_com.h"
#include "support/manual_timer.h"
#include "window/main_form.h"

namespace velmora::test {

// The window over a fake port and a hand-driven timer. Ending the program is only counted,
// and message boxes are answered with their default and recorded, unless a test lets them
// show.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        timer.SetAutoFire(true);
        form = std::make_unique<MainForm>();
        session = std::make_unique<ServiceSession>(*form, link);
        form->Attach(*session);
        session->Form_Load();
        form->setEndProgram([this] { ++endProgramCalls; });
        form->setMessageAnswerer([this](const Message& message) {
            asked << message;
            return message.defaultButton;
        });
    }

    template <typename W>
    W* Find(const char* name) const {
        W* widget = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << "no control named " << name;
        return widget;
    }

    // Asks as the session does, and lets the event loop run until the answer is in.
    std::optional<Answer> AskAndAwait(const Message& message) { return Await(form->Ask(message)); }

    // Shows the window and makes it the active one, so focus and keys reach its controls.
    void ShowActive() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    FakeCom com;
    ManualTimer timer;
    Link link{com, timer};
    // The window goes after the session: its controls may outlive the session by a moment.
    std::unique_ptr<MainForm> form;
    std::unique_ptr<ServiceSession> session;
    QList<Message> asked;
    int endProgramCalls = 0;
};

}  // namespace velmora::test
