#include "window/message_box.h"

#include <QPushButton>

#include "session/messages.h"

namespace velmora {

namespace {

QMessageBox::Icon IconFor(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsFor(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        case MessageButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

}  // namespace

QMessageBox::StandardButton ButtonFor(Answer answer) {
    switch (answer) {
        case Answer::Abort:
            return QMessageBox::Abort;
        case Answer::Retry:
            return QMessageBox::Retry;
        case Answer::Ignore:
            return QMessageBox::Ignore;
        case Answer::Ok:
            break;
    }
    return QMessageBox::Ok;
}

std::unique_ptr<QMessageBox> BuildMessageBox(const Message& message, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(message.title.isEmpty() ? QString::fromUtf8(kProgramTitle) : message.title);
    box->setTextFormat(Qt::PlainText);
    box->setText(message.text);
    box->setIcon(IconFor(message.icon));
    box->setStandardButtons(ButtonsFor(message.buttons));
    // A default the buttons do not offer leaves the box's own choice (its first button).
    if (QPushButton* preferred =
            qobject_cast<QPushButton*>(box->button(ButtonFor(message.defaultButton)))) {
        box->setDefaultButton(preferred);
        // Escape or the close box answers the default too: left to Qt, they would answer
        // Abort, and a user who only dismissed the box would end the whole read or write.
        box->setEscapeButton(preferred);
    }
    return box;
}

Answer AnswerFor(const QMessageBox& box, Answer defaultAnswer) {
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Abort:
            return Answer::Abort;
        case QMessageBox::Retry:
            return Answer::Retry;
        case QMessageBox::Ignore:
            return Answer::Ignore;
        default:
            break;
    }
    return defaultAnswer;
}

}  // namespace velmora
