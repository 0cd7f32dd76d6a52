#include "window/classic_font.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QWidget>

namespace velmora {

namespace {

// A caption keeps this much clear of its button's bevel on either side.
constexpr int kButtonTextPadding = 2;

}  // namespace

QFont ClassicFont(qreal pointSize, bool bold) {
    QFont font;
    // In order of preference: the face itself, its TrueType successor, then faces with
    // Arial's metrics, then a condensed face that keeps the labels inside their boxes.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

int TextRoom(const QWidget* widget) {
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        return combo->style()
                   ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                    combo)
                   .width() -
               2 * kComboTextInset;
    }
    if (qobject_cast<const QPushButton*>(widget) == nullptr) {
        return widget->width();
    }
    QStyleOptionButton option;
    option.initFrom(widget);
    return widget->style()->subElementRect(QStyle::SE_PushButtonContents, &option, widget).width() -
           2 * kButtonTextPadding;
}

QFont FittedFont(QFont font, const QString& text, int room, Fitting fitting) {
    const auto fits = [&] { return QFontMetrics(font).horizontalAdvance(text) <= room; };
    int pixels = QFontInfo(font).pixelSize();
    while (!fits() && pixels > kSmallestReadablePixels) {
        font.setPixelSize(--pixels);
    }
    // The toolkit draws a face narrower where it has no narrower style of its own. A stretch
    // is a percentage of the face's regular width, so a condensed face only gets narrower
    // below its own.
    for (int stretch = QFont::Unstretched;
         fitting == Fitting::ShrinkThenNarrow && !fits() && stretch > kNarrowestStretch;) {
        font.setStretch(--stretch);
    }
    return font;
}

namespace {

void FitWidget(QWidget* widget, const QString& text, Fitting fitting) {
    const QFont font = FittedFont(widget->font(), text, TextRoom(widget), fitting);
    if (font != widget->font()) {
        widget->setFont(font);
    }
}

}  // namespace

void FitCaption(QWidget* widget, const QString& text) {
    FitWidget(widget, text, Fitting::ShrinkThenNarrow);
}

}  // namespace velmora
