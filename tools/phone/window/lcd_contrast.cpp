#include "lcd_contrast.h"

#include <algorithm>
#include <cmath>

#include "frame_bytes.h"

namespace velmora::phone {

namespace {

// The panel's own grey, undriven, and a pixel at saturation.
constexpr int kPanelLight = 200;
constexpr int kPixelBlack = 24;
// Voltages as parts of the drive at the highest setting. Crystal starts to turn at the
// threshold and is black at saturation; the full drive is past saturation, so the picture
// is black over a wide middle range.
constexpr double kThreshold = 0.10;
constexpr double kSaturation = 0.50;
// The part of the drive a pixel between those of the picture still gets.
constexpr double kUnselectedShare = 0.30;

// How dark crystal turns at a voltage: 0 below the threshold, 1 from saturation on, an
// S-curve between.
double Darkness(double voltage) {
    const double t = std::clamp((voltage - kThreshold) / (kSaturation - kThreshold), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

int Level(double darkness) {
    return static_cast<int>(std::lround(kPanelLight - (kPanelLight - kPixelBlack) * darkness));
}

}  // namespace

LcdLevels LcdLevelsFor(int contrast) {
    const double drive =
        static_cast<double>(std::clamp(contrast, 0, bytes::kMaxContrast)) / bytes::kMaxContrast;
    return {Level(Darkness(drive)), Level(Darkness(drive * kUnselectedShare))};
}

LcdLevels LcdLevelsOff() {
    return {kPanelLight, kPanelLight};
}

}  // namespace velmora::phone
