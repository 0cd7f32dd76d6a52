// The session's messages as real modal boxes: title, icon, buttons, default and answer.

#include "window/message_box.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "link/com.h"
#include "window_fixture.h"

namespace velmora::test {
namespace {

// The message is what goes in; the fields after it are what the built box must show, in Qt's own
// terms.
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
    // The "<ok?>" looks like a markup tag and would be lost if the box took the text as rich text;
    // the number sign checks that characters outside ASCII survive.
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
    // QMessageBox guesses the format from the text by default, so plain text has to be set
    // outright.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->icon(), c.icon);
    EXPECT_EQ(box->standardButtons(), c.buttons);
    // Must stop here on null, as the next line looks up which standard button this is.
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton);
}

// An empty title stands for the program's name. The three-button rows take Abort, Retry and Ignore
// as the default in turn, so a default fixed to one of them would fail two rows.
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

class ShownBox : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // With no answerer set, AskAndAwait puts up a real box. The form is used only after the
        // base SetUp has run.
        form->setMessageAnswerer(nullptr);
    }

    // Presses `press` on the modal box once it is up, as a user would; records what was up.
    void PressWhenShown(QMessageBox::StandardButton press) {
        // Must be called before AskAndAwait, which blocks until the box is answered: the timer
        // fires from the event loop that runs while the box is up.
        QTimer::singleShot(0, [this, press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                // With no box up the shown fields stay as they were, which the test of the ending
                // program relies on.
                return;
            }
            // Copied before the click, since the box may be gone once it is answered.
            shownTitle = box->windowTitle();
            shownText = box->text();
            shownParent = box->parentWidget();
            // A box without that button is closed all the same, so the test cannot hang.
            QAbstractButton* button = box->button(press);
            (button != nullptr ? button : box->buttons().first())->click();
        });
    }

    QString shownTitle;
    QString shownText;
    QWidget* shownParent = nullptr;
};

TEST_F(ShownBox, ReturnsTheButtonPressed) {
    ShowActive();
    const Message m =
        MakeMessage({}, MessageIcon::Critical, MessageButtons::AbortRetryIgnore, Answer::Retry);
    const std::pair<QMessageBox::StandardButton, Answer> presses[] = {
        {QMessageBox::Abort, Answer::Abort},
        {QMessageBox::Retry, Answer::Retry},
        {QMessageBox::Ignore, Answer::Ignore},
    };
    for (const auto& [press, answer] : presses) {
        // Cleared in each round, or the text left from the round before would satisfy the check
        // even if no box came up.
        shownText.clear();
        PressWhenShown(press);
        EXPECT_EQ(AskAndAwait(m), answer);
        EXPECT_EQ(shownText, m.text);
        EXPECT_EQ(shownTitle, QStringLiteral("Velmora"));
        EXPECT_EQ(shownParent, form.get());
    }
}

// Dismissing the box without choosing, by Escape or by its close box, answers its
// default: for the block errors that is Ignore, never Abort.
TEST_F(ShownBox, DismissingTheBoxAnswersItsDefault) {
    ShowActive();
    const Message m =
        MakeMessage({}, MessageIcon::Warning, MessageButtons::AbortRetryIgnore, Answer::Ignore);
    // Left to itself, QMessageBox takes the only button with the reject role as its escape button,
    // which here is Abort. Both ways of dismissing are tried, so Ignore has to come from the
    // message's default.
    for (const bool byEscape : {true, false}) {
        bool shown = false;
        QTimer::singleShot(0, [&shown, byEscape] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            shown = true;
            if (byEscape) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                box->close();
            }
        });
        EXPECT_EQ(AskAndAwait(m), Answer::Ignore) << (byEscape ? "Escape" : "close box");
        // The default is also what comes back when no box is shown, so the answer alone would not
        // prove that one was dismissed.
        EXPECT_TRUE(shown);
    }
}

TEST_F(ShownBox, WindowIsActiveAgainAfterTheBox) {
    ShowActive();
    PressWhenShown(QMessageBox::Ok);
    EXPECT_EQ(AskAndAwait(MakeMessage({}, MessageIcon::None, MessageButtons::Ok, Answer::Ok)),
              Answer::Ok);
    EXPECT_FALSE(shownText.isEmpty());
    // The window system hands activation back some time after the box closes, so this waits for it
    // rather than reading the state at once.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ShownBox, NoBoxOnceTheProgramIsEnding) {
    form->EndProgram();
    // Abort is set up to be pressed while the default is Retry, so a box that did appear would
    // show in the answer too.
    PressWhenShown(QMessageBox::Abort);
    const Message m =
        MakeMessage({}, MessageIcon::Critical, MessageButtons::AbortRetryIgnore, Answer::Retry);
    EXPECT_EQ(AskAndAwait(m), Answer::Retry);
    // The timer may still be pending if AskAndAwait returned without running an event loop; this
    // lets it fire and find no box.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownText.isEmpty());
}

TEST(PermissionBox, CommandFitsOnItsLineSoTheBoxNeverBreaksIt) {
    Message message;
    message.text = NoPermissionText(QStringLiteral("/dev/serial/by-id/usb-1a86_USB_Serial-if00"));
    message.icon = MessageIcon::Critical;
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(message, nullptr);
    // The label gets its final width only when the box is laid out, so the box is shown before
    // measuring.
    box->show();
    // The name Qt itself gives to the label with the message text. Were it to change, the
    // assertion below would stop the test.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), message.text);
    // A label narrower than the command would wrap it over two lines. The long device path makes
    // sure that the text around it is long as well.
    EXPECT_GE(label->contentsRect().width(),
              label->fontMetrics().horizontalAdvance(QString::fromLatin1(kDialoutCommand)));
    box->hide();
}

TEST_F(WindowTest, AnswererAnswersWithoutShowingABox) {
    // Starts as something other than null, so finding null afterwards proves both that the
    // answerer ran and that no modal box was up while it did.
    QWidget* modalMeanwhile = form.get();
    form->setMessageAnswerer([&](const Message& m) {
        modalMeanwhile = QApplication::activeModalWidget();
        asked << m;
        return Answer::Ignore;
    });
    // The default is Retry and the answerer gives Ignore, so the result must come from the
    // answerer.
    const Message m =
        MakeMessage({}, MessageIcon::Warning, MessageButtons::AbortRetryIgnore, Answer::Retry);
    EXPECT_EQ(AskAndAwait(m), Answer::Ignore);
    EXPECT_EQ(modalMeanwhile, nullptr);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().text, m.text);
}

}  // namespace
}  // namespace velmora::test
