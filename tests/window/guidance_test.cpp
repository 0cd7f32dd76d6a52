// The status bar's second panel, the guidance beside the status text, and the mark on a
// contrast text that was not taken.

#include "session/guidance.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include "guidance_pairings.h"
#include "window/guidance_panel.h"
#include "window_fixture.h"

namespace velmora::test {
namespace {

// The controls are looked up again on each call, so no pointer is kept from one window to the
// next.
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
    // Lets the pending layout events run, since the geometry compared below is settled only then.
    QCoreApplication::processEvents();

    EXPECT_EQ(form->Guidance(), QStringLiteral("Switch the phone on now."));
    EXPECT_EQ(panel()->text(), form->Guidance());
    EXPECT_EQ(panel()->parentWidget(), Find<QStatusBar>("StatusBar"));
    EXPECT_GE(panel()->geometry().left(), status()->geometry().right());
    // The status text keeps its panel and its words.
    EXPECT_EQ(form->StatusText(), QStringLiteral("Scanning..."));
    // A QLabel clips text that is too wide without changing text(), so the width has to be
    // measured as well.
    EXPECT_LE(status()->fontMetrics().horizontalAdvance(form->StatusText()),
              status()->contentsRect().width());

    form->SetGuidance(QString());
    EXPECT_TRUE(panel()->text().isEmpty());
}

// Guidance is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GuidanceBesideStatus : public Guidance, public ::testing::WithParamInterface<Pairing> {};

TEST_P(GuidanceBesideStatus, FitsWholeBesideTheStatusTextItGoesWith) {
    const Pairing& p = GetParam();
    const QString guidance = p.guidance();
    ShowActive();
    form->SetStatusText(QString::fromUtf8(p.status));
    form->SetGuidance(guidance);
    QCoreApplication::processEvents();
    // The panel shortens what it displays, so equality here means that nothing was cut; the empty
    // tooltip confirms it, as a cut text is repeated there.
    EXPECT_EQ(panel()->text(), guidance) << "cut to fit: " << panel()->text().toStdString();
    EXPECT_TRUE(panel()->toolTip().isEmpty());
    EXPECT_EQ(form->StatusText(), QString::fromUtf8(p.status));
}

// Each entry of kPairings becomes a test named after it, so a pairing added there is checked here
// with no further change.
INSTANTIATE_TEST_SUITE_P(Texts, GuidanceBesideStatus, ::testing::ValuesIn(kPairings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Guidance, ATextTooLongForThePanelIsCutAndShownWholeInTheTooltip) {
    ShowActive();
    const QString longText = QStringLiteral(
        "No hardware on COM1. USB: ttyUSB0, ttyUSB1, ttyUSB2, ttyUSB3, ttyACM0, ttyACM1, "
        "ttyACM2, ttyACM3.");
    form->SetGuidance(longText);
    QCoreApplication::processEvents();
    // The form hands back the whole text even while the panel displays a shortened one.
    EXPECT_EQ(form->Guidance(), longText);
    EXPECT_NE(panel()->text(), longText);
    // U+2026 is the single ellipsis character, not three dots. The width measured next includes
    // it, so the cut must leave room for it.
    EXPECT_TRUE(panel()->text().endsWith(QChar(0x2026))) << panel()->text().toStdString();
    EXPECT_LE(panel()->fontMetrics().horizontalAdvance(panel()->text()),
              panel()->contentsRect().width());
    EXPECT_EQ(panel()->toolTip(), longText);
}

TEST_F(Guidance, RefusedContrastTextIsRedUntilTheMarkComesOff) {
    // palette().color() reads the colours for the widget's present state, and the box opens
    // disabled. Enabling it first makes all three readings come from an enabled box.
    form->SetEnabled(Control::ContrastText, true);
    const QColor usual = box()->palette().color(QPalette::Text);
    form->MarkContrastText(true);
    const QColor marked = box()->palette().color(QPalette::Text);
    // Bounds rather than an exact shade: any strong red passes, such as 200, 0, 0.
    EXPECT_GT(marked.red(), 150);
    EXPECT_LT(marked.green(), 60);
    EXPECT_LT(marked.blue(), 60);
    EXPECT_NE(marked, usual);
    form->MarkContrastText(false);
    // Taking the mark off must bring back the very colour read before it, not merely one that is
    // not red.
    EXPECT_EQ(box()->palette().color(QPalette::Text), usual);
}

}  // namespace
}  // namespace velmora::test
