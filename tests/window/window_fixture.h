#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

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
        form = std::make_unique<MainForm>(com, timer);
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

    // Shows the window and makes it the active one, so focus and keys reach its controls.
    void ShowActive() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    FakeCom com;
    ManualTimer timer;
    std::unique_ptr<MainForm> form;
    QList<Message> asked;
    int endProgramCalls = 0;
};

}  // namespace velmora::test
