#pragma once

#include <QImage>
#include <vector>

#include "lcd_contrast.h"

namespace velmora::phone {

// The phone's display: a monochrome LCD of 100 x 64 pixels.
inline constexpr int kLcdWidth = 100;
inline constexpr int kLcdHeight = 64;

// What the phone shows while idle, as set or clear pixels: signal bars, battery, the
// clock, the operator's name and the soft key's label. It never changes; only the
// contrast it is seen at does.
class LcdPicture {
public:
    static const LcdPicture& Idle();

    bool At(int x, int y) const { return m_pixels[static_cast<std::size_t>(y * kLcdWidth + x)]; }

private:
    LcdPicture();
    void Set(int x, int y);
    void Fill(int x, int y, int width, int height);
    void Frame(int x, int y, int width, int height);
    // Text in the phone's 5 x 7 font, each font pixel drawn as scale x scale.
    void Text(int x, int y, const char* text, int scale);

    std::vector<bool> m_pixels;
};

// The display as seen: each of its pixels scale x scale screen pixels, tinted as an LCD.
QImage RenderLcd(const LcdPicture& picture, LcdLevels levels, int scale);

}  // namespace velmora::phone
