// The window in English, Russian and German: every text fits its control in the font it is
// drawn with; in Russian and German every control speaks the language, and pictures of the
// window and of a box are kept in the build folder for a person to look at.

#include <QAccessible>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "guidance_pairings.h"
#include "l10n/languages.h"
#include "session/guidance.h"
#include "session/messages.h"
#include "session/status_texts.h"
#include "window/classic_font.h"
#include "window/guidance_panel.h"
#include "window/message_box.h"
#include "window/port_chooser.h"
#include "window_fixture.h"

namespace velmora::test {
namespace {

struct Language {
    const char* locale;
    const char* name;
    bool translated;  // false for English, the language of the texts in the code
    // What a screen reader calls the port chooser, and the contrast box and slider.
    const char* portName;
    const char* contrastName;
};

void PrintTo(const Language& l, std::ostream* os) {
    *os << l.locale;
}

// The window built with the program's texts in a language.
class WindowInLanguage : public WindowTest, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override {
        ASSERT_EQ(InstallTranslations(QLocale(QString::fromLatin1(GetParam().locale))),
                  GetParam().translated ? QString::fromLatin1(GetParam().name) : QString());
        WindowTest::SetUp();
    }
    void TearDown() override { InstallTranslations(QLocale::c()); }
};

class TranslatedWindow : public WindowInLanguage {
protected:
    QString Suffixed(const char* name) const {
        return QString::fromLatin1(name) + QLatin1Char('-') + QString::fromLatin1(GetParam().name);
    }

    // Saves the widget as NAME-LANGUAGE.png under the build folder's screenshots, and reads
    // it back: the picture has the widget's size.
    void Save(QWidget* widget, const char* name) {
        QImage saved;
        SaveScreenshot(widget, Suffixed(name), saved);
    }

    QLabel* statusPanel() { return Find<QLabel>("StatusPanel"); }
    GuidancePanel* guidancePanel() { return Find<GuidancePanel>("GuidancePanel"); }
};

std::string Text(const QWidget* widget, const QString& text) {
    return (widget->objectName() + QStringLiteral(": \"") + text + QLatin1Char('"')).toStdString();
}

// The text fits inside the widget as drawn in font, in a readable size.
void ExpectFits(const QWidget* widget, const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    EXPECT_LE(metrics.horizontalAdvance(text), TextRoom(widget)) << Text(widget, text);
    EXPECT_LE(metrics.height(), widget->height()) << Text(widget, text);
    EXPECT_GE(QFontInfo(font).pixelSize(), kSmallestReadablePixels) << Text(widget, text);
}

void ExpectFits(const QWidget* widget, const QString& text) {
    ExpectFits(widget, text, widget->font());
}

struct Translated {
    const char* control;
    const char* context;
    const char* source;
    bool differs;  // the translation is another word in both languages
};

TEST_P(TranslatedWindow, EveryControlSpeaksTheLanguage) {
    const Translated texts[] = {
        {"Label4", "velmora::MainForm", "Port:", false},
        {"Label2", "velmora::MainForm", "Display contrast value:", true},
        {"Label1", "velmora::MainForm", "Velmora phone service", true},
        {"StartButton", "Session", "Init", true},
        {"ReadContrastButton", "velmora::MainForm", "Read contrast", true},
        {"WriteContrastButton", "velmora::MainForm", "Write contrast", true},
        {"StatusPanel", "Status", "Ready", true},
    };
    for (const Translated& t : texts) {
        QWidget* widget = Find<QWidget>(t.control);
        ASSERT_NE(widget, nullptr);
        const QString shown = qobject_cast<QPushButton*>(widget)
                                  ? qobject_cast<QPushButton*>(widget)->text()
                                  : qobject_cast<QLabel*>(widget)->text();
        EXPECT_EQ(shown, QCoreApplication::translate(t.context, t.source)) << t.control;
        if (t.differs) {
            EXPECT_NE(shown, QString::fromUtf8(t.source)) << t.control;
        }
    }
    // Numbers and the program's name stay as they are.
    EXPECT_EQ(Find<QLabel>("Label3")->text(), QStringLiteral("(0 - 63)"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velmora 1.0"));
}

TEST_P(WindowInLanguage, EveryControlsTextFitsInTheFontItIsDrawnWith) {
    for (const char* name : {"Label1", "Label2", "Label3", "Label4"}) {
        const auto* label = Find<QLabel>(name);
        ASSERT_NE(label, nullptr);
        ExpectFits(label, label->text());
    }
    for (const char* name : {"ReadContrastButton", "WriteContrastButton"}) {
        const auto* button = Find<QPushButton>(name);
        ASSERT_NE(button, nullptr);
        ExpectFits(button, button->text());
    }
    // The credit line stands under the frame, from the buttons' left edge: its text ends
    // within the frame, not past its right edge.
    const auto* credit = Find<QLabel>("Label1");
    const auto* frame = Find<QWidget>("Frame1");
    ASSERT_NE(frame, nullptr);
    EXPECT_LE(credit->x() + credit->fontMetrics().horizontalAdvance(credit->text()),
              frame->geometry().right() + 1)
        << Text(credit, credit->text());
    // The port chooser draws the port's short name in a font of its own.
    const auto* ports = Find<PortChooser>("Combo3");
    ASSERT_NE(ports, nullptr);
    EXPECT_EQ(ports->shownText(), QStringLiteral("COM1"));
    ExpectFits(ports, ports->shownText(), ports->shownFont());
    // The start button's caption changes with the session's state.
    const auto* start = Find<QPushButton>("StartButton");
    for (const char* caption : {"Init", "Stop", "Exit"}) {
        form->SetStartCaption(QCoreApplication::translate("Session", caption));
        EXPECT_EQ(start->text(), QCoreApplication::translate("Session", caption));
        ExpectFits(start, start->text());
    }
}

// What a screen reader is told of each control that takes input: the label that names it,
// its role, and the name a reader speaks, in the window's language. A reader speaks the
// label a control is labelled by before the control's own name; the port chooser's own
// name is the port chosen (as Qt gives a combo box's name on Linux and the label through
// the relation), the contrast box's and the slider's is the label's text.
TEST_P(WindowInLanguage, ScreenReadersNameEveryControlThatTakesInputByItsLabel) {
    struct Named {
        const char* control;
        const char* name;  // without the label's colon
        QAccessible::Role role;
        const char* label;        // the label it is labelled by; none for the slider
        const char* description;  // the range under the box; the chooser's is not ours
    };
    const Named controls[] = {
        {"Combo3", GetParam().portName, QAccessible::ComboBox, "Label4", nullptr},
        {"ContrastText", GetParam().contrastName, QAccessible::EditableText, "Label2", "(0 - 63)"},
        {"ContrastSlider", GetParam().contrastName, QAccessible::Slider, nullptr, "(0 - 63)"},
    };
    for (const Named& c : controls) {
        QWidget* widget = Find<QWidget>(c.control);
        ASSERT_NE(widget, nullptr);
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(control->role(), c.role) << c.control;
        if (c.description != nullptr) {
            EXPECT_EQ(control->text(QAccessible::Description).toStdString(), c.description)
                << c.control;
        }
        const auto labels = control->relations(QAccessible::Label);
        if (c.label == nullptr) {
            EXPECT_TRUE(labels.isEmpty()) << c.control;
        } else {
            ASSERT_EQ(labels.size(), 1) << c.control;
            QAccessibleInterface* label = labels.front().first;
            EXPECT_EQ(label->object()->objectName().toStdString(), c.label) << c.control;
            EXPECT_EQ(label->text(QAccessible::Name).toStdString(), std::string(c.name) + ":")
                << c.control;
        }
        const QString own = control->text(QAccessible::Name);
        if (c.role == QAccessible::ComboBox) {
            EXPECT_EQ(own, Find<QComboBox>(c.control)->currentText()) << c.control;
            EXPECT_EQ(widget->accessibleName().toStdString(), c.name) << c.control;
        } else {
            EXPECT_EQ(own.toStdString(), c.name) << c.control;
        }
    }
}

TEST_P(TranslatedWindow, StatusTextsFitWholeWithTheGuidanceBesideThem) {
    ShowActive();
    const int barWidth = Find<QStatusBar>("StatusBar")->width();
    for (const Pairing& p : kPairings) {
        const QString guidance = p.guidance();
        form->SetStatusText(status::Key(p.status));
        form->SetGuidance(guidance);
        QCoreApplication::processEvents();
        const QString shown = status::Shown(status::Key(p.status));
        EXPECT_NE(shown, status::Key(p.status)) << p.name;
        EXPECT_EQ(statusPanel()->text(), shown) << p.name;
        EXPECT_LE(statusPanel()->fontMetrics().horizontalAdvance(shown),
                  statusPanel()->contentsRect().width())
            << p.name;
        EXPECT_LE(statusPanel()->geometry().right(), barWidth) << p.name;
        EXPECT_EQ(guidancePanel()->text().toStdString(), guidance.toStdString()) << p.name;
        EXPECT_TRUE(guidancePanel()->toolTip().isEmpty()) << p.name;
        EXPECT_GE(QFontInfo(guidancePanel()->font()).pixelSize(), kSmallestReadablePixels)
            << p.name;
    }
}

TEST_P(TranslatedWindow, PictureInServiceModeAfterAWrite) {
    ASSERT_TRUE(com.PortOpen(true));
    for (Control c : {Control::ContrastText, Control::ContrastSlider, Control::ReadContrastButton,
                      Control::WriteContrastButton}) {
        form->SetEnabled(c, true);
    }
    form->SetEnabled(Control::Combo3, false);
    form->SetStartCaption(QCoreApplication::translate("Session", "Exit"));
    form->SetStatusText(status::Key(status::kServiceReady));
    ShowActive();
    form->SetContrastText(QStringLiteral("42"));
    form->SetGuidance(guidance::StoredAndChecked(42));
    Save(form.get(), "window");
}

TEST_P(TranslatedWindow, PictureWhileScanningWithTheHint) {
    form->SetEnabled(Control::Combo3, false);
    form->SetStartCaption(QCoreApplication::translate("Session", "Stop"));
    form->SetStatusText(status::Key(status::kScanning));
    form->SetGuidance(guidance::Text(guidance::kNoAnswerHint));
    ShowActive();
    Save(form.get(), "window-scanning");
}

// The box of a failed block read, with Qt's own words on its standard buttons.
TEST_P(TranslatedWindow, PictureOfABlockErrorBoxWithTranslatedButtons) {
    ShowActive();
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(
        BlockErrorMessage(5, QStringLiteral("BlockInfoQuery"), QStringLiteral("reading"), 5007),
        form.get());
    for (const auto& [button, english] :
         {std::pair{QMessageBox::Abort, "Abort"}, std::pair{QMessageBox::Retry, "Retry"},
          std::pair{QMessageBox::Ignore, "Ignore"}}) {
        ASSERT_NE(box->button(button), nullptr) << english;
        const QString text = box->button(button)->text().remove(QLatin1Char('&'));
        EXPECT_NE(text, QString::fromLatin1(english));
        EXPECT_EQ(text, QCoreApplication::translate("QPlatformTheme", english));
    }
    EXPECT_TRUE(box->text().contains(QStringLiteral("№5 (BlockInfoQuery)")));
    EXPECT_FALSE(box->text().contains(QStringLiteral("while reading")));
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    Save(box.get(), "box");
    box->close();
}

constexpr Language kEnglish{"en_US", "en", false, "Port", "Display contrast value"};
constexpr Language kRussian{"ru_RU", "ru", true, "Порт", "Контрастность экрана"};
constexpr Language kGerman{"de_DE", "de", true, "Port", "Anzeigekontrast"};

std::string LanguageName(const ::testing::TestParamInfo<Language>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowInLanguage,
                         ::testing::Values(kEnglish, kRussian, kGerman), LanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedWindow, ::testing::Values(kRussian, kGerman),
                         LanguageName);

}  // namespace
}  // namespace velmora::test
