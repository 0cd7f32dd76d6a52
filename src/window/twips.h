#pragma once

#include <QRect>

namespace velmora {

// The window's geometry is drawn up in twips, 1440 to the inch: 15 of them make one pixel at
// 96 dots per inch, the logical pixel Qt lays widgets out in.
inline constexpr int kTwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}

inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}

}  // namespace velmora
