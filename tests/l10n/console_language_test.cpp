// The command line in another language: it still tells the steps of a start apart by the
// session's status texts, and writes its lines and the session's boxes translated.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "console/console_front_end.h"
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

TEST_P(TranslatedConsole, WritesABlockErrorOnTwoLinesWithItsNumberAndRequest) {
    console.AnswerMessage(
        BlockErrorMessage(5, QStringLiteral("BlockInfoQuery"), QStringLiteral("reading"), 5007));
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("velmora: ") +
                                    QString::fromUtf8(GetParam().blockErrorStart)))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("№ 5007"))) << lines[0].toStdString();
    EXPECT_EQ(
        lines[2],
        QStringLiteral("velmora: ") +
            QCoreApplication::translate("Console", "retrying (round %1 of %2)").arg(1).arg(1));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TranslatedConsole,
    ::testing::Values(Language{"ru_RU", "ru", "Ошибка №5 (BlockInfoQuery) при чтении блока"},
                      Language{"de_DE", "de", "Fehler №5 (BlockInfoQuery) beim Lesen von Block"}),
    [](const auto& info) { return std::string(info.param.language); });

}  // namespace
}  // namespace velmora::test
