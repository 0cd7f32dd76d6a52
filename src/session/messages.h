#pragma once

#include "session/session_ui.h"

namespace velmora {

// The program's title, the caption of boxes that name none of their own.
inline constexpr char kProgramTitle[] = "Velmora";

// "Error №5 (BlockInfoQuery) while reading block № 5007..." and the line that follows it:
// the Abort, Retry, Ignore box of the block read and write. verb is "reading" or
// "writing".
Message BlockErrorMessage(int errorNumber, const QString& query, const QString& verb,
                          std::int16_t block);

// A box with the error icon and only an OK button: a problem the session ends on.
Message ErrorMessage(const QString& text, const QString& title);

// A box with the warning icon and only an OK button, under the program's title: something
// the user should know, after which the session goes on.
Message WarningMessage(const QString& text);

// A box with only an OK button and no icon, under the program's title: the messages
// after which the program ends. subject names the error it tells, if any.
Message FatalMessage(const QString& text, const MessageSubject& subject = {});

}  // namespace velmora
