#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <memory>
#include <optional>

#include "form/service_session.h"
#include "link/link.h"
#include "support/await.h"
#include "support/fake_com.h"
#include "support/manual_timer.h"
#include "window/main_form.h"

namespace velmora::test {

// Saves a picture of the widget as NAME.png in the build folder's screenshots (or the folder
// VELMORA_SCREENSHOT_DIR names), for a person to look at, and reads it back into saved: the
// picture has the widget's size.
inline void SaveScreenshot(QWidget* widget, const QString& name, QImage& saved) {
    QCoreApplication::processEvents();
    const QPixmap shot = widget->grab();
    ASSERT_FALSE(shot.isNull());
    const QString dir =
        qEnvironmentVariable("VELMORA_SCREENSHOT_DIR",
                             QDir(qEnvironmentVariable("VELMORA_BUILD_DIR", QDir::currentPath()))
                                 .filePath(QStringLiteral("screenshots")));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    ASSERT_TRUE(shot.save(path, "PNG")) << path.toStdString();
    saved = QImage(path);
    ASSERT_FALSE(saved.isNull()) << path.toStdString();
    EXPECT_EQ(saved.size(), widget->size() * shot.devicePixelRatio()) << path.toStdString();
}

// The window over a fake port and a hand-driven timer, built as the program builds it: the
// line, the timer, the waits over them, the window and the session between the window and
// the line. Ending the program is only counted, and message boxes are answered with their
// default and recorded, unless a test lets them show.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        timer.SetAutoFire(true);
        form = std::make_unique<MainForm>();
        session = std::make_unique<ServiceSession>(*form, link);
        form->Attach(*session);
        form->setEndProgram([this] { ++endProgramCalls; });
        form->setMessageAnswerer([this](const Message& message) {
            asked << message;
            return message.defaultButton;
        });
        session->Form_Load();
    }

    // Work still going on when a test ends unwinds as it does when the program ends, so
    // that none of it outlives the window and the session.
    void TearDown() override {
        if (!session->Busy()) {
            return;
        }
        link.SetEnding();
        EXPECT_TRUE(RunUntil([this] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->close();
            }
            return !session->Busy();
        })) << "the session's work did not end";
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

    // Lets the event loop run until the session's work has ended.
    ::testing::AssertionResult Settle() {
        if (RunUntil([this] { return !session->Busy(); })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the session's work did not end";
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
