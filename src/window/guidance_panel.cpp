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
    // The window's font, unless the text needs a smaller or narrower one to fit (a
    // translation may be longer than the English, a stand-in face wider than the one asked
    // for); a text too long even then is cut.
    setFont(QFont());
    FitCaption(this, m_text);
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, contentsRect().width());
    setText(shown);
    setToolTip(shown == m_text ? QString() : m_text);
}

}  // namespace velmora
