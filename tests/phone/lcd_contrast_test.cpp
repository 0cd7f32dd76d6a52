// The display's contrast as such LCDs show it: pixels fade into the background at low
// settings, the background darkens at high ones, 32 is black on a light panel.
#include "lcd_contrast.h"

#include <gtest/gtest.h>

#include "lcd_picture.h"

namespace velmora::phone {
namespace {

struct ContrastCase {
    int contrast;
    LcdLevels levels;
};

TEST(LcdContrast, LevelsFollowTheDrive) {
    // Panel grey 200, a saturated pixel 24.
    const ContrastCase cases[] = {
        {0, {200, 200}},   // nothing driven: the picture is gone
        {16, {142, 200}},  // faint grey on the panel
        {32, {24, 192}},   // black on a light panel
        {48, {24, 157}},   // the background darkens
        {63, {24, 112}},   // dark on dark
    };
    for (const ContrastCase& c : cases) {
        EXPECT_EQ(LcdLevelsFor(c.contrast), c.levels)
            << "contrast " << c.contrast << ": got " << LcdLevelsFor(c.contrast).foreground << "/"
            << LcdLevelsFor(c.contrast).background;
    }
    // The order: a pixel is never lighter than the background; the picture darkens and the
    // difference peaks in the middle, then the background catches up.
    for (const ContrastCase& c : cases) {
        EXPECT_LE(c.levels.foreground, c.levels.background) << c.contrast;
    }
    for (std::size_t i = 1; i < std::size(cases); ++i) {
        EXPECT_LE(cases[i].levels.foreground, cases[i - 1].levels.foreground);
        EXPECT_LE(cases[i].levels.background, cases[i - 1].levels.background);
    }
    const auto difference = [](const LcdLevels& l) { return l.background - l.foreground; };
    EXPECT_GT(difference(cases[2].levels), difference(cases[1].levels));
    EXPECT_GT(difference(cases[2].levels), difference(cases[3].levels));
    EXPECT_GT(difference(cases[3].levels), difference(cases[4].levels));
}

TEST(LcdContrast, ValuesBeyondTheRangeTakeTheNearestEnd) {
    EXPECT_EQ(LcdLevelsFor(-5), LcdLevelsFor(0));
    EXPECT_EQ(LcdLevelsFor(200), LcdLevelsFor(63));
    EXPECT_EQ(LcdLevelsOff(), LcdLevelsFor(0));
}

TEST(LcdPicture, EachDisplayPixelIsAWholeSquareOfOneColour) {
    constexpr int kScale = 3;
    const LcdPicture& picture = LcdPicture::Idle();
    const QImage image = RenderLcd(picture, LcdLevelsFor(32), kScale);
    ASSERT_EQ(image.size(), QSize(kLcdWidth * kScale, kLcdHeight * kScale));
    int set = 0;
    for (int y = 0; y < kLcdHeight; ++y) {
        for (int x = 0; x < kLcdWidth; ++x) {
            set += picture.At(x, y) ? 1 : 0;
            const QRgb corner = image.pixel(x * kScale, y * kScale);
            ASSERT_EQ(image.pixel(x * kScale + kScale - 1, y * kScale + kScale - 1), corner)
                << x << "," << y;
        }
    }
    // The picture is there and is not the whole panel.
    EXPECT_GT(set, kLcdWidth * kLcdHeight / 20);
    EXPECT_LT(set, kLcdWidth * kLcdHeight / 2);
    // Switched off it is all one colour.
    const QImage blank = RenderLcd(picture, LcdLevelsOff(), 1);
    QImage uniform(blank.size(), blank.format());
    uniform.fill(blank.pixel(0, 0));
    EXPECT_EQ(blank, uniform);
}

}  // namespace
}  // namespace velmora::phone
