#include "window/classic_font.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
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
    if (qobject_cast<const QPushButton*>(widget) == nullptr) {
        return widget->width();
    }
    QStyleOptionButton option;
    option.initFrom(widget);
    return widget->style()->subElementRect(QStyle::SE_PushButtonContents, &option, widget).width() -
           2 * kButtonTextPadding;
}

void ShrinkToFit(QWidget* widget, const QString& text) {
    QFont font = widget->font();
    int pixels = QFontInfo(font).pixelSize();
    const int room = TextRoom(widget);
    while (QFontMetrics(font).horizontalAdvance(text) > room && pixels > kSmallestReadablePixels) {
        font.setPixelSize(--pixels);
    }
    if (font != widget->font()) {
        widget->setFont(font);
    }
}

}  // namespace velmora
