#include "session/messages.h"

namespace velmora {

Message BlockErrorMessage(int errorNumber, const QString& query, const QString& verb,
                          std::int16_t block) {
    // A block number that is not negative stands one blank after the number sign; a
    // negative one brings its minus sign instead.
    const QString number = block >= 0 ? QStringLiteral(" %1").arg(block) : QString::number(block);
    Message m;
    m.text = QStringLiteral(
                 "Error №%1 (%2) while %3 block №%4...\r\n"
                 "You can retry %3, skip this block or abort whole %3 process.")
                 .arg(errorNumber)
                 .arg(query, verb, number);
    m.title = QString::fromLatin1(kProgramTitle);
    m.icon = MessageIcon::Warning;
    m.buttons = MessageButtons::AbortRetryIgnore;
    m.defaultButton = Answer::Ignore;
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

Message FatalMessage(const QString& text) {
    return OkMessage(text, QString::fromLatin1(kProgramTitle), MessageIcon::None);
}

}  // namespace velmora
