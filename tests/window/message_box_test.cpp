// The session's messages as real modal boxes: title, icon, buttons, default and answer.

#include "window/message_box.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <optional>

#include "link/com.h"
#include "window_fixture.h"

namespace velmora::test {
namespace {

struct BoxCase {
    const char* what;
    Message message;
    QString title;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.what;
}

Message MakeMessage(const QString& title, MessageIcon icon, MessageButtons buttons,
                    Answer defaultButton) {
    Message m;
    m.text = QStringLiteral("Error №5 (BlockInfoQuery) while reading block № 5007 <ok?>");
    m.title = title;
    m.icon = icon;
    m.buttons = buttons;
    m.defaultButton = defaultButton;
    return m;
}

const QMessageBox::StandardButtons kAbortRetryIgnore =
    QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;

class BoxMapping : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxMapping, BoxShowsTheMessageAsAsked) {
    const BoxCase& c = GetParam();
    const auto box = BuildMessageBox(c.message, nullptr);
    EXPECT_EQ(box->windowTitle(), c.title);
    EXPECT_EQ(box->text(), c.message.text);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->icon(), c.icon);
    EXPECT_EQ(box->standardButtons(), c.buttons);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxMapping,
    ::testing::Values(
        BoxCase{"PlainOkUnderTheProgramsTitle",
                MakeMessage({}, MessageIcon::None, MessageButtons::Ok, Answer::Ok),
                QStringLiteral("Velmora"), QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok},
        BoxCase{"CriticalWithItsOwnTitle",
                MakeMessage(QStringLiteral("Port"), MessageIcon::Critical, MessageButtons::Ok,
                            Answer::Ok),
                QStringLiteral("Port"), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok},
        BoxCase{
            "RetryByDefault",
            MakeMessage({}, MessageIcon::Critical, MessageButtons::AbortRetryIgnore, Answer::Retry),
            QStringLiteral("Velmora"), QMessageBox::Critical, kAbortRetryIgnore,
            QMessageBox::Retry},
        BoxCase{
            "WarningAbortByDefault",
            MakeMessage({}, MessageIcon::Warning, MessageButtons::AbortRetryIgnore, Answer::Abort),
            QStringLiteral("Velmora"), QMessageBox::Warning, kAbortRetryIgnore, QMessageBox::Abort},
        BoxCase{
            "IgnoreByDefault",
            MakeMessage({}, MessageIcon::None, MessageButtons::AbortRetryIgnore, Answer::Ignore),
            QStringLiteral("Velmora"), QMessageBox::NoIcon, kAbortRetryIgnore,
            QMessageBox::Ignore}),
    [](const auto& info) { return std::string(info.param.what); });

// How the user answers a box that is up.
enum class Gesture { Click, Escape, CloseBox };

struct AnswerCase {
    const char* what;
    MessageButtons buttons;
    Answer defaultAnswer;
    Gesture gesture;
    QMessageBox::StandardButton pressed;  // for Click
    Answer expected;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.what;
}

// The box really shows: Ask opens it and comes back at once, the box up and unanswered;
// the user's answer then reaches the session through the event loop the program runs
// anyway. A box run in an event loop of its own would hold the test inside Ask until the
// guard closes it.
class ShownBox : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        form->setMessageAnswerer(nullptr);
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            guardFired = true;
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->close();
            }
        });
        guard.start(kTestDeadlineMs);
    }

    // Starts Ask; its answer lands in the value returned once the user has given it.
    std::shared_ptr<std::optional<Answer>> StartAsking(const Message& message) {
        auto answer = std::make_shared<std::optional<Answer>>();
        [](QCoro::Task<Answer> asking,
           std::shared_ptr<std::optional<Answer>> out) -> QCoro::Task<> {
            *out = co_await std::move(asking);
        }(form->Ask(message), answer);
        return answer;
    }

    // The box that Ask put up, checked for being shown over the window and still open.
    QMessageBox* ShownNow(const Message& message) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        EXPECT_NE(box, nullptr) << "Ask came back without a box up";
        EXPECT_FALSE(guardFired) << "Ask held the caller until the box was closed";
        if (box == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_EQ(box->parentWidget(), form.get());
        EXPECT_TRUE(box->isModal());
        EXPECT_EQ(box->text(), message.text);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Velmora"));
        return box;
    }

    QTimer guard;
    bool guardFired = false;
};

class AnsweredBox : public ShownBox, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnsweredBox, AskGivesTheAnswerTheUserGaveTheShownBox) {
    const AnswerCase& c = GetParam();
    ShowActive();
    const Message m = MakeMessage({}, MessageIcon::Critical, c.buttons, c.defaultAnswer);
    const auto answer = StartAsking(m);
    QMessageBox* box = ShownNow(m);
    ASSERT_NE(box, nullptr);
    // Events handled while the box is up do not answer it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answer->has_value()) << "answered before the user did";
    ASSERT_EQ(QApplication::activeModalWidget(), box);

    const QPointer<QMessageBox> shown(box);
    switch (c.gesture) {
        case Gesture::Click:
            ASSERT_NE(box->button(c.pressed), nullptr);
            QTest::mouseClick(box->button(c.pressed), Qt::LeftButton);
            break;
        case Gesture::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Gesture::CloseBox:
            // As the window system asks when its close box is clicked.
            box->windowHandle()->close();
            break;
    }
    ASSERT_TRUE(RunUntil([&] { return answer->has_value(); })) << "no answer came";
    EXPECT_EQ(**answer, c.expected);
    EXPECT_FALSE(guardFired);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(RunUntil([&] { return shown.isNull(); })) << "the box was not done away with";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnsweredBox,
    ::testing::Values(
        AnswerCase{"AbortClicked", MessageButtons::AbortRetryIgnore, Answer::Retry, Gesture::Click,
                   QMessageBox::Abort, Answer::Abort},
        AnswerCase{"RetryClicked", MessageButtons::AbortRetryIgnore, Answer::Ignore, Gesture::Click,
                   QMessageBox::Retry, Answer::Retry},
        AnswerCase{"IgnoreClicked", MessageButtons::AbortRetryIgnore, Answer::Retry, Gesture::Click,
                   QMessageBox::Ignore, Answer::Ignore},
        AnswerCase{"OkClicked", MessageButtons::Ok, Answer::Ok, Gesture::Click, QMessageBox::Ok,
                   Answer::Ok},
        // Dismissing the box without choosing answers its default: for the block errors
        // that is Ignore, never Abort.
        AnswerCase{"EscapeAnswersIgnoreByDefault", MessageButtons::AbortRetryIgnore, Answer::Ignore,
                   Gesture::Escape, QMessageBox::NoButton, Answer::Ignore},
        AnswerCase{"EscapeAnswersRetryByDefault", MessageButtons::AbortRetryIgnore, Answer::Retry,
                   Gesture::Escape, QMessageBox::NoButton, Answer::Retry},
        AnswerCase{"CloseBoxAnswersIgnoreByDefault", MessageButtons::AbortRetryIgnore,
                   Answer::Ignore, Gesture::CloseBox, QMessageBox::NoButton, Answer::Ignore},
        AnswerCase{"CloseBoxAnswersRetryByDefault", MessageButtons::AbortRetryIgnore, Answer::Retry,
                   Gesture::CloseBox, QMessageBox::NoButton, Answer::Retry},
        AnswerCase{"EscapeOnOk", MessageButtons::Ok, Answer::Ok, Gesture::Escape,
                   QMessageBox::NoButton, Answer::Ok},
        AnswerCase{"CloseBoxOnOk", MessageButtons::Ok, Answer::Ok, Gesture::CloseBox,
                   QMessageBox::NoButton, Answer::Ok}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ShownBox, WindowIsActiveAgainAfterTheBox) {
    ShowActive();
    const Message m = MakeMessage({}, MessageIcon::None, MessageButtons::Ok, Answer::Ok);
    const auto answer = StartAsking(m);
    QMessageBox* box = ShownNow(m);
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(RunUntil([&] { return answer->has_value(); }));
    EXPECT_EQ(**answer, Answer::Ok);
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ShownBox, NoBoxOnceTheProgramIsEnding) {
    form->EndProgram();
    const Message m =
        MakeMessage({}, MessageIcon::Critical, MessageButtons::AbortRetryIgnore, Answer::Retry);
    const auto answer = StartAsking(m);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(answer->has_value()) << "answered at once";
    EXPECT_EQ(**answer, Answer::Retry);
}

TEST(PermissionBox, CommandFitsOnItsLineSoTheBoxNeverBreaksIt) {
    Message message;
    message.text = NoPermissionText(QStringLiteral("/dev/serial/by-id/usb-1a86_USB_Serial-if00"));
    message.icon = MessageIcon::Critical;
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(message, nullptr);
    box->show();
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), message.text);
    EXPECT_GE(label->contentsRect().width(),
              label->fontMetrics().horizontalAdvance(QString::fromLatin1(kDialoutCommand)));
    box->hide();
}

TEST_F(WindowTest, AnswererAnswersWithoutShowingABox) {
    QWidget* modalMeanwhile = form.get();
    form->setMessageAnswerer([&](const Message& m) {
        modalMeanwhile = QApplication::activeModalWidget();
        asked << m;
        return Answer::Ignore;
    });
    const Message m =
        MakeMessage({}, MessageIcon::Warning, MessageButtons::AbortRetryIgnore, Answer::Retry);
    EXPECT_EQ(AskAndAwait(m), Answer::Ignore);
    EXPECT_EQ(modalMeanwhile, nullptr);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().text, m.text);
}

}  // namespace
}  // namespace velmora::test
