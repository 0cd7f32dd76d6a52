// Which language the program speaks for a locale, and the program itself under the
// environment variables that choose the locale.

#include <gtest/gtest.h>

#include <QProcess>

#include "l10n/languages.h"

namespace velmora::test {
namespace {

struct Choice {
    const char* name;
    const char* locale;
    const char* language;  // "" for English
};

// GoogleTest finds this overload through the argument's namespace and prints a failing case by its
// name instead of its raw bytes.
void PrintTo(const Choice& c, std::ostream* os) {
    *os << c.name;
}

class LanguageOfLocale : public ::testing::TestWithParam<Choice> {};

TEST_P(LanguageOfLocale, IsTheFirstTranslatedOneOrEnglish) {
    EXPECT_EQ(ProgramLanguage(QLocale(QString::fromLatin1(GetParam().locale))),
              QString::fromLatin1(GetParam().language));
}

// The territory does not change the answer: de_AT gives "de" just as de_DE does. fr_FR and C give
// the empty string, the same as en_US. The last argument makes each name part of a test name, so
// names must be unique here and hold no blanks or dashes.
INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageOfLocale,
    ::testing::Values(Choice{"Russian", "ru_RU", "ru"}, Choice{"German", "de_DE", "de"},
                      Choice{"GermanOfAustria", "de_AT", "de"},
                      Choice{"RussianOfUkraine", "ru_UA", "ru"}, Choice{"English", "en_US", ""},
                      Choice{"FrenchNotTranslated", "fr_FR", ""}, Choice{"C", "C", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The program reads its locale from the environment as any program does: LANGUAGE first
// (a list), then LC_ALL, LC_MESSAGES and LANG; the C locale speaks English whatever
// LANGUAGE says.
struct Environment {
    const char* name;
    QStringList variables;
    const char* firstWord;  // of the help
};

void PrintTo(const Environment& e, std::ostream* os) {
    *os << e.name;
}

class ProgramUnder : public ::testing::TestWithParam<Environment> {};

// Runs the built program with --help as a child process, so the variables act on a fresh start and
// leave the test's own locale alone.
TEST_P(ProgramUnder, HelpSpeaksTheLanguageTheEnvironmentAsksFor) {
    const Environment& e = GetParam();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The rest of the system's environment stays, but these four must go, or the locale of the
    // machine running the test would decide cases such as NoVariableAtAll.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        environment.remove(QString::fromLatin1(name));
    }
    for (const QString& variable : e.variables) {
        // Splits at the first '=': LANG=de_DE.UTF-8 gives LANG and de_DE.UTF-8, while LANGUAGE=
        // gives a variable that is set but empty, unlike one that was removed.
        environment.insert(variable.section(QLatin1Char('='), 0, 0),
                           variable.section(QLatin1Char('='), 1));
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("--help")});
    // Also false when the program could not be started, so the checks below see only a finished
    // run.
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString help = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(help.startsWith(QString::fromUtf8(e.firstWord))) << help.left(80).toStdString();
}

// With LANGUAGE=fr:de, fr has no translation, so de is next and the help begins with "Aufruf:",
// although LANG asks for French.
INSTANTIATE_TEST_SUITE_P(
    Variables, ProgramUnder,
    ::testing::Values(
        Environment{"LangRussian", {QStringLiteral("LANG=ru_RU.UTF-8")}, "Использование:"},
        Environment{"LangGerman", {QStringLiteral("LANG=de_DE.UTF-8")}, "Aufruf:"},
        Environment{"LangC", {QStringLiteral("LANG=C")}, "Usage:"},
        Environment{"NoVariableAtAll", {}, "Usage:"},
        Environment{"LanguageEnglishOverLang",
                    {QStringLiteral("LANG=ru_RU.UTF-8"), QStringLiteral("LANGUAGE=en")},
                    "Usage:"},
        Environment{"LanguageListFallsToTheFirstTranslated",
                    {QStringLiteral("LANG=fr_FR.UTF-8"), QStringLiteral("LANGUAGE=fr:de")},
                    "Aufruf:"},
        Environment{"EmptyLanguageLeavesLang",
                    {QStringLiteral("LANG=de_DE.UTF-8"), QStringLiteral("LANGUAGE=")},
                    "Aufruf:"},
        Environment{"LcAllOverLang",
                    {QStringLiteral("LANG=de_DE.UTF-8"), QStringLiteral("LC_ALL=ru_RU.UTF-8")},
                    "Использование:"},
        Environment{"LcAllCOverLanguage",
                    {QStringLiteral("LANGUAGE=ru"), QStringLiteral("LC_ALL=C")},
                    "Usage:"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test
