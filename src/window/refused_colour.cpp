#include "window/refused_colour.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The red of a refused text where the box is white.
constexpr QRgb kRefusedRed = 0xC00000;

// Steps of the mix from the red to the palette's text colour: fine enough that the result
// stays as red as the background allows.
constexpr int kMixSteps = 20;

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

QColor Mix(const QColor& from, const QColor& to, double share) {
    const auto channel = [share](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * share));
    };
    const QColor f = from.toRgb();
    const QColor t = to.toRgb();
    return QColor(channel(f.red(), t.red()), channel(f.green(), t.green()),
                  channel(f.blue(), t.blue()));
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor RefusedTextColour(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    // On a dark box the red goes lighter: towards the light text, or white where the
    // palette's text does not contrast with its base either.
    const QColor towards = ContrastRatio(text, base) >= kReadableContrast
                               ? text
                               : (Luminance(base) < 0.5 ? QColor(Qt::white) : QColor(Qt::black));
    const QColor red = QColor::fromRgb(kRefusedRed);
    for (int step = 0; step <= kMixSteps; ++step) {
        const QColor candidate = Mix(red, towards, static_cast<double>(step) / kMixSteps);
        if (ContrastRatio(candidate, base) >= kReadableContrast) {
            return candidate;
        }
    }
    return towards;
}

}  // namespace velmora
