/*
 * Paints the display from two remembered values, on and contrast: Show stores them and asks for a
 * repaint, and paintEvent renders the picture afresh from them.
 */
#include "lcd_widget.h"

#include <QPainter>

#include "lcd_contrast.h"
#include "lcd_picture.h"
#include "phone_window_layout.h"

namespace velmora::phone {

namespace {

const QColor kBezelColour(0x2E, 0x30, 0x33);

}  // namespace

LcdWidget::LcdWidget(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    // Qt then skips clearing the background, so paintEvent must cover the whole widget; its fill
    // of the full rectangle does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LcdWidget::Show(bool on, int contrast) {
    if (on == m_on && contrast == m_contrast) {
        return;
    }
    m_on = on;
    m_contrast = contrast;
    update();
}

QSize LcdWidget::sizeHint() const {
    return layout::kLcd.size();
}

void LcdWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBezelColour);
    const LcdLevels levels = m_on ? LcdLevelsFor(m_contrast) : LcdLevelsOff();
    painter.drawImage(QPoint(layout::kBezel, layout::kBezel),
                      RenderLcd(LcdPicture::Idle(), levels, layout::kLcdScale));
}

}  // namespace velmora::phone
