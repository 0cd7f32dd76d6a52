#pragma once

#include <QLocale>
#include <QString>

namespace velmora {

// The language the program speaks: the first of the locale's languages (LANGUAGE, then
// LC_ALL, LC_MESSAGES or LANG) that it has a translation for, as "ru" or "de". Empty for
// English, the language of the texts in the code: when English comes first, when the
// locale is C or POSIX, or when no language of the list is translated.
QString ProgramLanguage(const QLocale& locale);

// Loads the program's texts, and Qt's own for the standard buttons (OK, Abort, Retry,
// Ignore), in the language above into the running application, in place of any loaded
// before. Gives that language; empty for English. Needs a QCoreApplication.
QString InstallTranslations(const QLocale& locale = QLocale::system());

}  // namespace velmora
