#include "window/classic_font.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <QWidget>

namespace velmora {

namespace {

constexpr int kSmallestReadablePixels = 9;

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

void ShrinkToFit(QWidget* widget, const QString& text) {
    QFont font = widget->font();
    int pixels = QFontInfo(font).pixelSize();
    while (QFontMetrics(font).horizontalAdvance(text) > widget->width() &&
           pixels > kSmallestReadablePixels) {
        font.setPixelSize(--pixels);
    }
    if (font != widget->font()) {
        widget->setFont(font);
    }
}

}  // namespace velmora
