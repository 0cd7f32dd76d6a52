#pragma once

#include <QColor>

class QPalette;

namespace velmora {

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (the same) to 21 (black on
// white); text is readable at 4.5 or more.
double ContrastRatio(const QColor& a, const QColor& b);

// The least contrast ratio the refused text keeps to its box's background.
inline constexpr double kReadableContrast = 4.5;

// The colour of a text not taken, on a box of this palette: a red, moved towards the
// palette's own text colour until it reads on the palette's base (a dark red on a light box,
// a light red on a dark one).
QColor RefusedTextColour(const QPalette& palette);

}  // namespace velmora
