#pragma once

#include <QCoroTask>
#include <QString>
#include <cstdint>

namespace velmora {

enum class MessageIcon { None, Critical, Warning };
enum class MessageButtons { Ok, AbortRetryIgnore };
enum class Answer { Ok, Abort, Retry, Ignore };

// What a box about a failed request is about, for a front end that words it its own way
// (the console, where the box's words of buttons and steps mean nothing).
struct MessageSubject {
    int errorNumber = 0;     // the number of its error message; 0 for a box without one
    QString request;         // what the error names in brackets: "BlockInfoQuery", "&HA5"
    QString verb;            // a block's box: "reading" or "writing"; empty otherwise
    std::int16_t block = 0;  // the block of a block's box

    // A box that names an error and the request (or byte) it is about, no block.
    static MessageSubject Error(int number, const QString& request) {
        MessageSubject s;
        s.errorNumber = number;
        s.request = request;
        return s;
    }
};

// A message box as the session asks for it.
struct Message {
    QString text;
    QString title;  // the program's title when empty
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    Answer defaultButton = Answer::Ok;
    MessageSubject subject;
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
