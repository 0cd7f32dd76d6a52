#include "window/guidance_panel.h"

#include <QFontMetrics>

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
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, contentsRect().width());
    setText(shown);
    setToolTip(shown == m_text ? QString() : m_text);
}

}  // namespace velmora
