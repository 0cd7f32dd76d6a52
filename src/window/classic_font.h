#pragma once

#include <QFont>

class QWidget;

namespace velmora {

// The window was drawn for "MS Sans Serif". Where that face is missing, the closest sans-serif
// faces of similar width stand in, so the texts fit their controls.
QFont ClassicFont(qreal pointSize, bool bold = false);

// The dialog font of the window and of every control not given one of its own.
inline constexpr qreal kDialogFontPoints = 8.0;

// The smallest size, in pixels, that a control's font is taken down to so that its text fits.
inline constexpr int kSmallestReadablePixels = 9;

// Where the stand-in face or a translation is wider than the original, takes the widget's
// font down a pixel at a time until text fits the widget's width (a button's inside its
// bevel), or the smallest readable size is reached.
void ShrinkToFit(QWidget* widget, const QString& text);

// The width a text has in the widget: a button's bevel and margins take their share.
int TextRoom(const QWidget* widget);

}  // namespace velmora
