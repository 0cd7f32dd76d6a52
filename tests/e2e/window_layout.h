#pragma once

#include <QPoint>
#include <QSize>

namespace velmora::e2e {

// Where the window's controls are, in twips (15 to a pixel), so that a test can point at
// them as a person would. The controls in Frame1 are placed relative to it.
struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

inline constexpr int kTwipsPerPixel = 15;

inline constexpr TwipsRect kClientArea{0, 0, 5055, 2880};
inline constexpr TwipsRect kFrame1{240, 120, 4575, 2175};
inline constexpr TwipsRect kStartButton{1680, 360, 1215, 375};
inline constexpr TwipsRect kReadContrastButton{3120, 360, 1215, 375};
inline constexpr TwipsRect kContrastText{1920, 960, 975, 390};
inline constexpr TwipsRect kWriteContrastButton{3120, 960, 1215, 375};
inline constexpr TwipsRect kContrastSlider{120, 1560, 4335, 495};
// The credit line, outside the frame: a click there does nothing.
inline constexpr TwipsRect kLabel1{3120, 2400, 1935, 255};

constexpr int Pixels(int twips) {
    return twips / kTwipsPerPixel;
}

inline QSize SizeOf(const TwipsRect& control) {
    return {Pixels(control.width), Pixels(control.height)};
}

// A point of a control, given as fractions of its width and height from its top left
// corner, in the window's own pixels. A control in Frame1 names it as its parent.
inline QPoint PointIn(const TwipsRect& control, const TwipsRect* parent, double across,
                      double down) {
    const int left = Pixels(control.left) + (parent != nullptr ? Pixels(parent->left) : 0);
    const int top = Pixels(control.top) + (parent != nullptr ? Pixels(parent->top) : 0);
    return {left + static_cast<int>(Pixels(control.width) * across),
            top + static_cast<int>(Pixels(control.height) * down)};
}

inline QPoint CentreOf(const TwipsRect& control, const TwipsRect* parent) {
    constexpr double kHalf = 0.5;
    return PointIn(control, parent, kHalf, kHalf);
}

}  // namespace velmora::e2e
