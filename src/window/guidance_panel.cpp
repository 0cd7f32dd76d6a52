#include "window/guidance_panel.h"

#include <QFontMetrics>

#include "window/classic_font.h"

namespace velmora {

GuidancePanel::GuidancePanel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void GuidancePanel::setGuidance(const QString& text) {
    m_text = text;
    Fit();
}

void GuidancePanel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Fit();
}

void GuidancePanel::Fit() {
    // The window's font, unless the text needs a smaller one to fit (a translation may be
    // longer than the English); a text too long even then is cut.
    setFont(QFont());
    ShrinkToFit(this, m_text);
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, contentsRect().width());
    setText(shown);
    setToolTip(shown == m_text ? QString() : m_text);
}

}  // namespace velmora
