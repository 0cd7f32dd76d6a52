// The controls' events reach the session's handlers, and only the events that should.

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "support/scripted_phone.h"
#include "window_fixture.h"

namespace velmora::test {
namespace {

class ControlEvents : public WindowTest {
protected:
    // The editing controls as the ready state has them, the port open so that every live
    // command the text box sends is recorded.
    void EnableEditing() {
        ASSERT_TRUE(com.PortOpen(true));
        com.ClearLog();
        form->SetEnabled(Control::ContrastText, true);
        form->SetEnabled(Control::ContrastSlider, true);
    }

    QLineEdit* box() { return Find<QLineEdit>("ContrastText"); }
    QSlider* slider() { return Find<QSlider>("ContrastSlider"); }
};

TEST_F(ControlEvents, SliderMovedByTheProgramRaisesNoScrollButAUserMoveDoes) {
    EnableEditing();
    ShowActive();
    form->SetContrastText(QStringLiteral("10"));
    ASSERT_EQ(form->SliderValue(), 10);

    // A scroll event here would put 20 into the box.
    form->SetSliderValue(20);
    EXPECT_EQ(form->SliderValue(), 20);
    EXPECT_EQ(form->ContrastText(), QStringLiteral("10"));

    QTest::keyClick(slider(), Qt::Key_Right);
    EXPECT_EQ(form->ContrastText(), QStringLiteral("21"));
    QTest::keyClick(slider(), Qt::Key_PageUp);
    EXPECT_EQ(form->ContrastText(), QStringLiteral("26"));
    EXPECT_EQ(session->ContrastValue(), 26);
    // 10 went out at once; 21 and 26 came during its wait and go out as the latest value.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(com.Writes(), (QList<ByteString>{Hex("05 02 07 10 0A"), Hex("05 02 07 10 1A")}));
}

TEST_F(ControlEvents, EveryTypedChangeOfTheTextReachesTheChangeHandler) {
    EnableEditing();
    ShowActive();
    box()->setFocus();
    QTest::keyClicks(box(), QStringLiteral("45"));
    EXPECT_EQ(form->ContrastText(), QStringLiteral("45"));
    EXPECT_EQ(form->SliderValue(), 45);
    EXPECT_EQ(session->ContrastValue(), 45);
    // One live command for 4, one for 45.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(com.Writes(), (QList<ByteString>{Hex("05 02 07 10 04"), Hex("05 02 07 10 2D")}));
}

TEST_F(ControlEvents, ArrowKeysStepTheValueAndTheKeyStillReachesTheBox) {
    EnableEditing();
    form->SetContrastText(QStringLiteral("62"));
    QTest::keyClick(box(), Qt::Key_Up);
    EXPECT_EQ(form->ContrastText(), QStringLiteral("63"));
    QTest::keyClick(box(), Qt::Key_Down);
    QTest::keyClick(box(), Qt::Key_Down);
    EXPECT_EQ(form->ContrastText(), QStringLiteral("61"));
    EXPECT_EQ(form->SliderValue(), 61);
}

TEST_F(ControlEvents, CharactersSharingTheArrowsAsciiCodesAreNoArrowKeys) {
    EnableEditing();
    // "&" and "(" have the Qt key codes 38 and 40.
    QTest::keyClicks(box(), QStringLiteral("&H3F"));
    EXPECT_EQ(form->ContrastText(), QStringLiteral("&H3F"));
    EXPECT_EQ(form->SliderValue(), 63);

    form->SetContrastText(QStringLiteral("5"));
    QTest::keyClick(box(), '(');
    EXPECT_EQ(form->ContrastText(), QStringLiteral("5("));
}

TEST_F(ControlEvents, LeavingAnEmptyTextBoxPutsZeroInIt) {
    EnableEditing();
    form->SetContrastText(QStringLiteral("12"));
    ShowActive();
    box()->setFocus();
    box()->clear();
    ASSERT_EQ(QApplication::focusWidget(), box());
    QTest::keyClick(box(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), box());
    EXPECT_EQ(form->ContrastText(), QStringLiteral("0"));
    EXPECT_EQ(session->ContrastValue(), 0);
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(com.Writes().isEmpty());
    EXPECT_EQ(com.Writes().last(), Hex("05 02 07 10 00"));
}

TEST_F(ControlEvents, AMessageBoxTakingTheKeyboardIsNoLossOfFocus) {
    EnableEditing();
    ShowActive();
    box()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box());
    form->setMessageAnswerer(nullptr);
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Ok)->click();
        }
    });
    Message message;
    message.text = QStringLiteral("Check the cable.");
    EXPECT_EQ(AskAndAwait(message), Answer::Ok);
    EXPECT_TRUE(form->ContrastText().isEmpty());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), box());
}

TEST_F(ControlEvents, ChosenPortIsOpenedByInitAndStopEndsTheProbe) {
    ShowActive();
    auto* combo = Find<QComboBox>("Combo3");
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), QStringLiteral("COM3"));
    EXPECT_EQ(session->PortNumber(), 3);

    auto* start = Find<QPushButton>("StartButton");
    QString captionDuringProbe;
    bool pressed = false;
    com.onOutput = [&](const ByteString&) {
        if (pressed) {
            return;
        }
        pressed = true;
        // The user presses Stop while the probe waits for the phone.
        QTimer::singleShot(0, [&] {
            captionDuringProbe = form->StartCaption();
            QTest::mouseClick(start, Qt::LeftButton);
        });
    };
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(Settle());

    ASSERT_FALSE(com.Log().isEmpty());
    EXPECT_TRUE(com.Log().first().startsWith(QStringLiteral("open COM3 ")))
        << com.Log().first().toStdString();
    EXPECT_EQ(captionDuringProbe, QStringLiteral("Stop"));
    EXPECT_EQ(form->StatusText(), QStringLiteral("Stopped."));
    EXPECT_EQ(form->StartCaption(), QStringLiteral("Init"));
    EXPECT_FALSE(com.PortOpen());
    EXPECT_TRUE(form->IsEnabled(Control::Combo3));
    // The keyboard is back on the start button, so Space starts again.
    EXPECT_EQ(QApplication::focusWidget(), start);
}

// The window in the ready state, reached by Init against a phone behind the fake line.
class ReadyWindow : public ControlEvents {
protected:
    void ReachReady() {
        phone.ContrastBlock().data = Hex("20 11 22 33 44 55 66 77 88 99");  // contrast 32
        ShowActive();
        QTest::mouseClick(Find<QPushButton>("StartButton"), Qt::LeftButton);
        ASSERT_TRUE(RunUntil([this] { return form->StartCaption() == QStringLiteral("Exit"); }));
        ASSERT_EQ(form->StatusText(), QStringLiteral("Service mode ready."));
        com.ClearLog();
        phone.ClearLog();
    }

    ScriptedPhone phone{com, timer};
};

// How the user asks the window to close: both go through the same close request.
enum class CloseGesture { CloseBox, CtrlQ };

const char* GestureName(CloseGesture gesture) {
    return gesture == CloseGesture::CloseBox ? "CloseBox" : "CtrlQ";
}

void PrintTo(CloseGesture gesture, std::ostream* os) {
    *os << GestureName(gesture);
}

class CloseRequest : public ReadyWindow, public ::testing::WithParamInterface<CloseGesture> {
protected:
    // Asks for the close as the user does; true when the window closed.
    bool RequestClose() {
        if (GetParam() == CloseGesture::CloseBox) {
            return form->close();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        return !form->isVisible();
    }
};

TEST_P(CloseRequest, WhileIdleEndsTheProgramAndSendsNothing) {
    ShowActive();
    EXPECT_TRUE(RequestClose());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_TRUE(form->ended());
    EXPECT_TRUE(com.Log().isEmpty()) << "the port was neither opened nor written to";
}

TEST_P(CloseRequest, InServiceModeSendsTheQuitRequestThenEnds) {
    ReachReady();
    RequestClose();
    ASSERT_TRUE(RunUntil([this] { return endProgramCalls > 0; }));
    EXPECT_EQ(phone.Names(), QStringList{QStringLiteral("quit")});
    EXPECT_EQ(com.Log().value(com.Log().size() - 1), QStringLiteral("close"));
    EXPECT_FALSE(com.PortOpen());
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_FALSE(form->isVisible());
}

// While the live command awaits its answer.
TEST_P(CloseRequest, IsRefusedWhileAReplyIsAwaited) {
    ReachReady();
    bool closed = true;
    bool visibleAfterRefusal = false;
    bool asked = false;
    phone.onHeard = [&](const Heard&) {
        if (!asked) {
            asked = true;
            QTimer::singleShot(0, [&] {
                closed = RequestClose();
                visibleAfterRefusal = form->isVisible();
            });
        }
    };
    form->SetContrastText(QStringLiteral("7"));
    ASSERT_TRUE(RunUntil([&] { return asked && phone.LiveValues().contains(7); }));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(visibleAfterRefusal);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(endProgramCalls, 0);
    EXPECT_FALSE(form->ended());
    EXPECT_FALSE(phone.quitSeen);
    EXPECT_EQ(com.Writes(), QList<ByteString>{Hex("05 02 07 10 07")});

    // Once the wait is over the close goes through, the quit request first.
    EXPECT_TRUE(RequestClose());
    EXPECT_EQ(endProgramCalls, 1);
    ASSERT_EQ(com.Writes().size(), 2);
    EXPECT_EQ(com.Writes().last(), Hex("0E 01 0F 04"));
}

INSTANTIATE_TEST_SUITE_P(Gestures, CloseRequest,
                         ::testing::Values(CloseGesture::CloseBox, CloseGesture::CtrlQ),
                         [](const auto& info) { return std::string(GestureName(info.param)); });

}  // namespace
}  // namespace velmora::test
