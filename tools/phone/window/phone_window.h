#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace velmora::phone {

class LcdWidget;
class PhoneMonitor;

// The phone as a person sees it beside the program: its display at the contrast in force,
// its power button, its state in words and the last requests it understood. It only shows
// what the monitor tells; the power button is reported through PowerPressed.
class PhoneWindow : public QWidget {
    Q_OBJECT

public:
    explicit PhoneWindow(const PhoneMonitor& monitor, QWidget* parent = nullptr);

signals:
    void PowerPressed();

private:
    void Refresh();

    const PhoneMonitor& m_monitor;
    LcdWidget* m_lcd;
    QPushButton* m_power;
    QLabel* m_state;
    QLabel* m_requests;
};

}  // namespace velmora::phone
