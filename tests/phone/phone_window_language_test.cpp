// The phone's window speaks the language of Velmora's window beside it, and names Velmora's
// start button by the caption that button shows in that language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "block_store.h"
#include "l10n/languages.h"
#include "misbehaviour.h"
#include "phone_core.h"
#include "phone_monitor.h"
#include "phone_window.h"

namespace velmora::phone {
namespace {

struct LanguageCase {
    const char* locale;
    const char* name;
    const char* offState;  // the switched-off phone's state: Velmora's start button by caption
    const char* powerCaption;
    const char* requestsCaption;
};

void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.name;
}

class PhoneWindowInLanguage : public ::testing::TestWithParam<LanguageCase> {
protected:
    void TearDown() override { InstallTranslations(QLocale::c()); }
};

TEST_P(PhoneWindowInLanguage, SpeaksItAndNamesVelmorasStartButtonByItsCaption) {
    const LanguageCase& c = GetParam();
    InstallTranslations(QLocale(QString::fromLatin1(c.locale)));
    PhoneCore core(BlockStore::Default(), Misbehaviour{});
    core.SwitchOff();
    PhoneMonitor monitor(core);
    PhoneWindow window(monitor);

    const auto* state = window.findChild<QLabel*>(QStringLiteral("State"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->text().toStdString(), c.offState);
    // The caption named is the one Velmora's start button shows in the language.
    EXPECT_TRUE(state->text().contains(QCoreApplication::translate("Session", "Init")));
    // Word-wrapped, the state fits its two lines.
    const QFontMetrics metrics(state->font());
    EXPECT_LE(metrics.boundingRect(state->contentsRect(), Qt::TextWordWrap, state->text()).height(),
              state->contentsRect().height())
        << c.offState;

    const auto* power = window.findChild<QPushButton*>(QStringLiteral("PowerButton"));
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->text().toStdString(), c.powerCaption);
    EXPECT_LT(power->fontMetrics().horizontalAdvance(power->text()), power->width());

    bool captionFound = false;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        captionFound = captionFound || label->text().toStdString() == c.requestsCaption;
    }
    EXPECT_TRUE(captionFound) << c.requestsCaption;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PhoneWindowInLanguage,
    ::testing::Values(
        LanguageCase{"en_US", "en", "Off: press Init in Velmora, then switch the phone on",
                     "Switch on", "Last requests:"},
        LanguageCase{"ru_RU", "ru", "Выключен: нажмите «Старт» в Velmora, затем включите телефон",
                     "Включить", "Последние запросы:"},
        LanguageCase{"de_DE", "de", "Aus: in Velmora „Start“ drücken, dann das Telefon einschalten",
                     "Einschalten", "Letzte Anfragen:"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace velmora::phone
