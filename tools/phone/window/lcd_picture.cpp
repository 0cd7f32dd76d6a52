/*
 * Draws a fixed picture once into an array of set and clear pixels, then renders it at a given
 * scale in two colours. Text and Frame draw through Fill, and Fill through Set, which does the
 * clipping. Drawing sets pixels and never clears them, so the order of the parts does not matter.
 * Contrast enters in RenderLcd alone, through the two levels.
 */
#include "lcd_picture.h"

#include <QColor>
#include <cstring>

namespace velmora::phone {

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// One clear column separates neighbouring characters.
constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Rows run from top to bottom, with '#' for a set pixel. Each row needs kGlyphWidth characters, as
// Text indexes them without a check.
struct Glyph {
    char c;
    const char* rows[kGlyphHeight];
};

// The characters the idle picture uses.
constexpr Glyph kFont[] = {
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {':', {".....", "..#..", "..#..", ".....", "..#..", "..#..", "....."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
};

// Null for a character the font lacks; Text then leaves its place blank.
const Glyph* GlyphOf(char c) {
    for (const Glyph& glyph : kFont) {
        if (glyph.c == c) {
            return &glyph;
        }
    }
    return nullptr;
}

// The gap after the last character is not counted: "12:45" at scale 2 is (5 * 6 - 1) * 2 = 58
// pixels wide.
int TextWidth(const char* text, int scale) {
    return (static_cast<int>(std::strlen(text)) * kGlyphAdvance - 1) * scale;
}

// The picture's parts.
constexpr char kClock[] = "12:45";
constexpr int kClockScale = 2;
constexpr int kClockTop = 16;
constexpr char kOperator[] = "VELNET";
constexpr int kOperatorTop = 38;
constexpr char kSoftKey[] = "MENU";
constexpr int kSoftKeyTop = 55;
constexpr int kSignalBars = 4;
constexpr int kBatteryBars = 3;

// An LCD's pixels are not grey but a dull green: the level scaled per channel.
constexpr double kTintRed = 0.86;
constexpr double kTintGreen = 0.94;
constexpr double kTintBlue = 0.78;

// The casts cut off the fraction: level 255 gives red 219, green 239 and blue 198.
QRgb Tinted(int level) {
    return qRgb(static_cast<int>(level * kTintRed), static_cast<int>(level * kTintGreen),
                static_cast<int>(level * kTintBlue));
}

}  // namespace

const LcdPicture& LcdPicture::Idle() {
    static const LcdPicture picture;
    return picture;
}

LcdPicture::LcdPicture() : m_pixels(static_cast<std::size_t>(kLcdWidth * kLcdHeight), false) {
    // Signal: bars rising from the bottom left of the top line.
    for (int i = 0; i < kSignalBars; ++i) {
        // Heights are 2, 4, 6 and 8 with tops at rows 7, 5, 3 and 1, so the bars share row 8 as
        // their lowest.
        const int height = 2 * (i + 1);
        Fill(1 + 3 * i, 9 - height, 2, height);
    }
    // Battery: a case with its cap, three bars inside.
    Frame(84, 1, 13, 8);
    // The case ends at column 96, so the cap touches it, centred on its height.
    Fill(97, 3, 2, 4);
    for (int i = 0; i < kBatteryBars; ++i) {
        Fill(86 + 3 * i, 3, 2, 4);
    }
    // Centred by the width left over: the clock starts at column (100 - 58) / 2 = 21.
    Text((kLcdWidth - TextWidth(kClock, kClockScale)) / 2, kClockTop, kClock, kClockScale);
    Text((kLcdWidth - TextWidth(kOperator, 1)) / 2, kOperatorTop, kOperator, 1);
    Text((kLcdWidth - TextWidth(kSoftKey, 1)) / 2, kSoftKeyTop, kSoftKey, 1);
}

// Pixels outside the display are ignored, so shapes may overlap its edge. The index is row by row,
// as in At, which has no such check.
void LcdPicture::Set(int x, int y) {
    if (x >= 0 && x < kLcdWidth && y >= 0 && y < kLcdHeight) {
        m_pixels[static_cast<std::size_t>(y * kLcdWidth + x)] = true;
    }
}

void LcdPicture::Fill(int x, int y, int width, int height) {
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            Set(column, row);
        }
    }
}

void LcdPicture::Frame(int x, int y, int width, int height) {
    Fill(x, y, width, 1);
    Fill(x, y + height - 1, width, 1);
    Fill(x, y, 1, height);
    Fill(x + width - 1, y, 1, height);
}

void LcdPicture::Text(int x, int y, const char* text, int scale) {
    // The step to the next character is in the loop header, so it is also taken when a missing
    // glyph is skipped.
    for (const char* c = text; *c != '\0'; ++c, x += kGlyphAdvance * scale) {
        const Glyph* glyph = GlyphOf(*c);
        if (glyph == nullptr) {
            continue;
        }
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int column = 0; column < kGlyphWidth; ++column) {
                if (glyph->rows[row][column] == '#') {
                    Fill(x + column * scale, y + row * scale, scale, scale);
                }
            }
        }
    }
}

QImage RenderLcd(const LcdPicture& picture, LcdLevels levels, int scale) {
    QImage image(kLcdWidth * scale, kLcdHeight * scale, QImage::Format_RGB32);
    const QRgb foreground = Tinted(levels.foreground);
    const QRgb background = Tinted(levels.background);
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 stores a pixel as one 32-bit QRgb, which makes this cast fit.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Integer division repeats each display pixel: at scale 4, x from 0 to 3 reads column
            // 0 and x = 399 reads column 99, so At stays in range.
            line[x] = picture.At(x / scale, y / scale) ? foreground : background;
        }
    }
    return image;
}

}  // namespace velmora::phone
