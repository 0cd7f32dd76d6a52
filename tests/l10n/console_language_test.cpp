// The command line in another language: it still tells the steps of a start apart by the
// session's status texts, and writes its lines, the session's boxes and its help translated.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "console/command_line.h"
#include "console/console_front_end.h"
#include "console/exit_codes.h"
#include "l10n/languages.h"
#include "session/guidance.h"
#include "session/messages.h"
#include "session/status_texts.h"

namespace velmora::test {
namespace {

struct Language {
    const char* locale;
    const char* language;
    const char* blockErrorStart;  // the first line of a block read error, as the console writes it
};

void PrintTo(const Language& l, std::ostream* os) {
    *os << l.locale;
}

class TranslatedConsole : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        ASSERT_EQ(InstallTranslations(QLocale(QString::fromLatin1(GetParam().locale))),
                  QString::fromLatin1(GetParam().language));
    }
    void TearDown() override { InstallTranslations(QLocale::c()); }

    QStringList lines;
    ConsoleFrontEnd console{[this](const QString& line) { lines << line; }, false, 1};
};

TEST_P(TranslatedConsole, FollowsTheStepsOfAStartAndTellsThemTranslated) {
    struct Step {
        const char* status;
        RunStage stage;
        const char* progress;  // the console's English words for it
    };
    const Step steps[] = {
        {status::kScanning, RunStage::Probing, "scanning for the phone's boot ROM"},
        {status::kSendingBoot, RunStage::Uploading, "boot ROM answered, sending the loader"},
        {status::kGettingInfo, RunStage::InService, "loader accepted, getting info"},
    };
    for (const Step& step : steps) {
        lines.clear();
        console.SetStatusText(status::Key(step.status));
        EXPECT_EQ(console.Stage(), step.stage) << step.status;
        const QString translated = QCoreApplication::translate("Console", step.progress);
        EXPECT_NE(translated, QString::fromLatin1(step.progress));
        EXPECT_EQ(lines, QStringList{QStringLiteral("velmora: ") + translated}) << step.status;
    }
    lines.clear();
    console.SetStatusText(status::Key(status::kServiceReady));
    EXPECT_EQ(console.Stage(), RunStage::InService);
    EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TranslatedConsole, NamesTheStartOfTheCommandWhereTheWindowSaysInit) {
    console.SetGuidance(guidance::Text(guidance::kNoAnswerHint));
    const QString own = QCoreApplication::translate(
        "Console", "The phone must be off when the command starts. Check the cable and the port.");
    EXPECT_NE(own.left(10), QStringLiteral("The phone "));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("velmora: ") + own);
}

TEST_P(TranslatedConsole, WritesABlockErrorWithItsBlockRequestAndNumber) {
    console.AnswerMessage(
        BlockErrorMessage(5, QStringLiteral("BlockInfoQuery"), QStringLiteral("reading"), 5007));
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("velmora: ") +
                                    QString::fromUtf8(GetParam().blockErrorStart)))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("№5)"))) << lines[0].toStdString();
    EXPECT_EQ(
        lines[1],
        QStringLiteral("velmora: ") +
            QCoreApplication::translate("Console", "retrying (round %1 of %2)").arg(1).arg(1));
}

// The help in the user's language fits a terminal of 80 columns and still names every exit
// code, the keys and the variables a script or a user types as they are.
TEST_P(TranslatedConsole, HelpFitsEightyColumnsAndKeepsWhatIsTypedAsItIs) {
    const QString help = HelpText();
    EXPECT_NE(help.left(20), QStringLiteral("Usage: velmora [--po"));
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        EXPECT_LT(line.size(), 80) << line.toStdString();
    }
    for (const ExitCode code : kExitCodes) {
        const QString entry = QStringLiteral("\n  %1 ").arg(code);
        EXPECT_TRUE(help.contains(entry)) << code;
        // The meaning beside it is the translated one.
        EXPECT_NE(QCoreApplication::translate("ExitCode", ExitMeaning(code)),
                  QString::fromLatin1(ExitMeaning(code)))
            << code;
    }
    for (const char* typed : {"--json", "--retries", "--wait", "attr", "verified", "written",
                              "error", "meaning", "velmora-block", "LANGUAGE", "LC_MESSAGES"}) {
        EXPECT_TRUE(help.contains(QLatin1String(typed))) << typed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TranslatedConsole,
    ::testing::Values(Language{"ru_RU", "ru",
                               "Чтение блока 5007: телефон не дал верного ответа "
                               "на BlockInfoQuery"},
                      Language{"de_DE", "de",
                               "Lesen von Block 5007: Das Telefon hat auf "
                               "BlockInfoQuery"}),
    [](const auto& info) { return std::string(info.param.language); });

}  // namespace
}  // namespace velmora::test
