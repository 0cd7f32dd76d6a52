#include "session/messages.h"

#include <QCoreApplication>

namespace velmora {

Message BlockErrorMessage(int errorNumber, const QString& query, const QString& verb,
                          std::int16_t block) {
    // A block number that is not negative stands one blank after the number sign; a
    // negative one brings its minus sign instead.
    const QString number = block >= 0 ? QStringLiteral(" %1").arg(block) : QString::number(block);
    // Whole sentences for each verb: other languages bend the verb at each place.
    const char* text = verb == QLatin1String("writing")
                           ? QT_TRANSLATE_NOOP("Session",
                                               "Error №%1 (%2) while writing block №%3...\r\n"
                                               "You can retry writing, skip this block or abort "
                                               "whole writing process.")
                           : QT_TRANSLATE_NOOP("Session",
                                               "Error №%1 (%2) while reading block №%3...\r\n"
                                               "You can retry reading, skip this block or abort "
                                               "whole reading process.");
    Message m;
    m.text = QCoreApplication::translate("Session", text).arg(errorNumber).arg(query, number);
    m.title = QString::fromLatin1(kProgramTitle);
    m.icon = MessageIcon::Warning;
    m.buttons = MessageButtons::AbortRetryIgnore;
    m.defaultButton = Answer::Ignore;
    m.subject = {errorNumber, query, verb, block};
    return m;
}

namespace {

// A box with only an OK button.
Message OkMessage(const QString& text, const QString& title, MessageIcon icon) {
    Message m;
    m.text = text;
    m.title = title;
    m.icon = icon;
    m.buttons = MessageButtons::Ok;
    m.defaultButton = Answer::Ok;
    return m;
}

}  // namespace

Message ErrorMessage(const QString& text, const QString& title) {
    return OkMessage(text, title, MessageIcon::Critical);
}

Message WarningMessage(const QString& text) {
    return OkMessage(text, QString::fromLatin1(kProgramTitle), MessageIcon::Warning);
}

Message FatalMessage(const QString& text, const MessageSubject& subject) {
    Message m = OkMessage(text, QString::fromLatin1(kProgramTitle), MessageIcon::None);
    m.subject = subject;
    return m;
}

}  // namespace velmora
