// The refused text's colour, from the window's palette: readable on a light and a dark box,
// and still a red. A picture of the dark window with a refused text is kept.

#include "window/refused_colour.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

#include "session/guidance.h"
#include "window_fixture.h"

namespace velmora::test {
namespace {

TEST(ContrastRatio, FollowsTheDefinitionsEnds) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    // The red the box had on any theme: well on white, unreadable on a dark theme's box.
    EXPECT_NEAR(ContrastRatio(QColor(0xC0, 0, 0), Qt::white), 6.5, 0.1);
    EXPECT_NEAR(ContrastRatio(QColor(0xC0, 0, 0), QColor(0x24, 0x24, 0x24)), 2.4, 0.1);
}

QPalette Themed(QColor base, QColor text) {
    QPalette palette;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    return palette;
}

TEST(RefusedTextColour, ReadsOnLightAndDarkBoxesAndStaysRed) {
    const struct {
        const char* name;
        QPalette palette;
    } themes[] = {
        {"light", Themed(Qt::white, Qt::black)},
        {"Adwaita dark", Themed(QColor(0x24, 0x24, 0x24), QColor(0xFF, 0xFF, 0xFF))},
        {"dark grey text", Themed(QColor(0x2D, 0x2D, 0x2D), QColor(0xDD, 0xDD, 0xDD))},
        {"dark, text that does not read", Themed(QColor(0x20, 0x20, 0x20), QColor(0x30, 0, 0))},
        {"cream", Themed(QColor(0xFF, 0xF8, 0xE0), QColor(0x20, 0x20, 0x20))},
    };
    for (const auto& theme : themes) {
        const QColor refused = RefusedTextColour(theme.palette);
        EXPECT_GE(ContrastRatio(refused, theme.palette.color(QPalette::Base)), kReadableContrast)
            << theme.name << " " << refused.name().toStdString();
        EXPECT_GT(refused.red(), refused.green() + 40) << theme.name;
        EXPECT_GT(refused.red(), refused.blue() + 40) << theme.name;
    }
    // On white it is the red it always was.
    EXPECT_EQ(RefusedTextColour(themes[0].palette), QColor(0xC0, 0, 0));
}

TEST_F(WindowTest, RefusedTextReadsInADarkTheme) {
    const QPalette light = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(dark);
    ShowActive();
    form->SetEnabled(Control::ContrastText, true);
    form->SetContrastText(QStringLiteral("99"));
    form->MarkContrastText(true);
    form->SetGuidance(guidance::NotTaken(0));
    auto* box = Find<QLineEdit>("ContrastText");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->palette().color(QPalette::Base), QColor(0x24, 0x24, 0x24));
    EXPECT_GE(
        ContrastRatio(box->palette().color(QPalette::Text), box->palette().color(QPalette::Base)),
        kReadableContrast)
        << box->palette().color(QPalette::Text).name().toStdString();
    QImage saved;
    SaveScreenshot(form.get(), QStringLiteral("window-dark-not-taken"), saved);
    QApplication::setPalette(light);
}

}  // namespace
}  // namespace velmora::test
