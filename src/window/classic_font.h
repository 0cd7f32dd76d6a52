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

// The narrowest a face is drawn, in percent of its regular width, so that a caption fits:
// narrower than a condensed face, letters run together.
inline constexpr int kNarrowestStretch = 75;

// A closed combo box's text is drawn a pixel inside its field, and cut at the field's edge.
inline constexpr int kComboTextInset = 1;

enum class Fitting {
    // The font is taken down a pixel at a time until the text fits, or the smallest readable
    // size is reached.
    Shrink,
    // As above; where the text still does not fit in the smallest readable size (in a face
    // wider than the one the window asks for, which the system gave in its place), the face
    // is then drawn narrower a percent at a time, down to the narrowest above.
    ShrinkThenNarrow,
};

// The font that text is drawn in so that it fits room pixels, where the stand-in face or a
// translation is wider than the original.
QFont FittedFont(QFont font, const QString& text, int room, Fitting fitting);

// Gives the widget the font its text fits the widget's width in (a button's inside its
// bevel), shrunk and then narrowed: a control's caption, which is never cut, or the
// guidance, which is cut only where even the narrowest face is too wide.
void FitCaption(QWidget* widget, const QString& text);

// The width a text has in the widget: a button's bevel and margins take their share, and a
// closed combo box's arrow and frame.
int TextRoom(const QWidget* widget);

}  // namespace velmora
