// The status bar's second panel, the guidance beside the status text, and the mark on a
// contrast text that was not taken.

#include "session/guidance.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include "window/guidance_panel.h"
#include "window_fixture.h"

namespace velmora::test {
namespace {

class Guidance : public WindowTest {
protected:
    QLabel* status() { return Find<QLabel>("StatusPanel"); }
    GuidancePanel* panel() { return Find<GuidancePanel>("GuidancePanel"); }
    QLineEdit* box() { return Find<QLineEdit>("ContrastText"); }
};

TEST_F(Guidance, StandsRightOfTheStatusTextAndShowsWhatItIsGiven) {
    ShowActive();
    EXPECT_TRUE(form->Guidance().isEmpty());
    form->SetStatusText(QStringLiteral("Scanning..."));
    form->SetGuidance(QString::fromUtf8(guidance::kSwitchPhoneOn));
    QCoreApplication::processEvents();

    EXPECT_EQ(form->Guidance(), QStringLiteral("Switch the phone on now."));
    EXPECT_EQ(panel()->text(), form->Guidance());
    EXPECT_EQ(panel()->parentWidget(), Find<QStatusBar>("StatusBar"));
    EXPECT_GE(panel()->geometry().left(), status()->geometry().right());
    // The status text keeps its panel and its words.
    EXPECT_EQ(form->StatusText(), QStringLiteral("Scanning..."));
    EXPECT_LE(status()->fontMetrics().horizontalAdvance(form->StatusText()),
              status()->contentsRect().width());

    form->SetGuidance(QString());
    EXPECT_TRUE(panel()->text().isEmpty());
}

struct Pairing {
    const char* name;
    const char* status;
    QString guidance;
};

void PrintTo(const Pairing& p, std::ostream* os) {
    *os << p.name;
}

class GuidanceBesideStatus : public Guidance, public ::testing::WithParamInterface<Pairing> {};

TEST_P(GuidanceBesideStatus, FitsWholeBesideTheStatusTextItGoesWith) {
    const Pairing& p = GetParam();
    ShowActive();
    form->SetStatusText(QString::fromUtf8(p.status));
    form->SetGuidance(p.guidance);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel()->text(), p.guidance) << "cut to fit: " << panel()->text().toStdString();
    EXPECT_TRUE(panel()->toolTip().isEmpty());
    EXPECT_EQ(form->StatusText(), QString::fromUtf8(p.status));
}

const QStringList kTwoAdapters = {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyACM0")};

INSTANTIATE_TEST_SUITE_P(
    Texts, GuidanceBesideStatus,
    ::testing::Values(
        Pairing{"SwitchOn", "Scanning...", QString::fromUtf8(guidance::kSwitchPhoneOn)},
        Pairing{"NoAnswer", "Scanning...", QString::fromUtf8(guidance::kNoAnswerHint)},
        Pairing{"NoHardwareNamesTheAdapters", "Scanning...",
                guidance::NoHardware(QStringLiteral("COM1"), kTwoAdapters)},
        Pairing{"NoHardwareAndNoAdapter", "Scanning...",
                guidance::NoHardware(QStringLiteral("COM4"), {})},
        Pairing{"Stored", "Service mode ready.", guidance::Stored(63)},
        Pairing{"StoredAndChecked", "Service mode ready.", guidance::StoredAndChecked(63)},
        Pairing{"NotTaken", "Service mode ready.", guidance::NotTaken(63)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Guidance, ATextTooLongForThePanelIsCutAndShownWholeInTheTooltip) {
    ShowActive();
    const QString longText = QStringLiteral(
        "No hardware on COM1. USB: ttyUSB0, ttyUSB1, ttyUSB2, ttyACM0, ttyACM1, ttyACM2.");
    form->SetGuidance(longText);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Guidance(), longText);
    EXPECT_NE(panel()->text(), longText);
    EXPECT_TRUE(panel()->text().endsWith(QChar(0x2026))) << panel()->text().toStdString();
    EXPECT_LE(panel()->fontMetrics().horizontalAdvance(panel()->text()),
              panel()->contentsRect().width());
    EXPECT_EQ(panel()->toolTip(), longText);
}

TEST_F(Guidance, RefusedContrastTextIsRedUntilTheMarkComesOff) {
    form->SetEnabled(Control::ContrastText, true);
    const QColor usual = box()->palette().color(QPalette::Text);
    form->MarkContrastText(true);
    const QColor marked = box()->palette().color(QPalette::Text);
    EXPECT_GT(marked.red(), 150);
    EXPECT_LT(marked.green(), 60);
    EXPECT_LT(marked.blue(), 60);
    EXPECT_NE(marked, usual);
    form->MarkContrastText(false);
    EXPECT_EQ(box()->palette().color(QPalette::Text), usual);
}

}  // namespace
}  // namespace velmora::test
