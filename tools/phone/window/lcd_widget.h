#pragma once

#include <QWidget>

namespace velmora::phone {

// The phone's display in its dark rim, each of its pixels drawn as a square of whole
// screen pixels: no smoothing, so it looks as crisp as the real one.
class LcdWidget : public QWidget {
    Q_OBJECT

public:
    explicit LcdWidget(QWidget* parent = nullptr);

    // Switched off the panel shows nothing; switched on it shows the idle picture at the
    // contrast given.
    void Show(bool on, int contrast);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
    int m_contrast = 0;
};

}  // namespace velmora::phone
