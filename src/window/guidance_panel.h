#pragma once

#include <QLabel>

namespace velmora {

// The status bar's second panel: what the user needs to know next, in plain words. A text
// longer than the panel is wide is shown in a smaller font, down to the smallest readable
// size; longer still, it is cut with an ellipsis and shown whole in the tooltip.
class GuidancePanel final : public QLabel {
    Q_OBJECT

public:
    explicit GuidancePanel(QWidget* parent = nullptr);

    void setGuidance(const QString& text);
    QString guidance() const { return m_text; }

    // Takes whatever room the first panel leaves: its own text never widens the bar.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fit();

    QString m_text;
};

}  // namespace velmora
