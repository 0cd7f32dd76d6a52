#pragma once

#include <QCoroTask>
#include <QString>

namespace velmora {

enum class MessageIcon { None, Critical, Warning };
enum class MessageButtons { Ok, AbortRetryIgnore };
enum class Answer { Ok, Abort, Retry, Ignore };

// A message box as the session asks for it.
struct Message {
    QString text;
    QString title;  // the program's title when empty
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    Answer defaultButton = Answer::Ok;
    // A box about a request that got no byte at all back in any of its sends: the phone is
    // off or the line does not reach it, and sending again is in vain until that changes.
    bool unanswered = false;
};

// What the steps of a session need of the front end that runs them: the window, or the
// console of the command line.
class SessionUi {
public:
    virtual ~SessionUi() = default;

    // The session's own status texts ("Scanning...", "Service mode ready.").
    virtual void SetStatusText(const QString& text) = 0;

    // What the user should know or do now, in plain words; empty clears it.
    virtual void SetGuidance(const QString& text) { (void)text; }

    // Shows the message and completes with the answer once the user has given it. The
    // event loop goes on meanwhile; a box that is dismissed answers its default.
    virtual QCoro::Task<Answer> Ask(const Message& message) = 0;

    // A failure the program cannot go on from has been reported: the program ends now,
    // and nothing more is sent to the phone.
    virtual void EndProgram() = 0;
};

}  // namespace velmora
