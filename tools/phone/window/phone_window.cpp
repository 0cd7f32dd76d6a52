/*
 * Builds the window's fixed layout and keeps it in step with the monitor. The Changed signal runs
 * Refresh, which reads the monitor's current values anew and rewrites the display, the button's
 * text and the labels, so no copy of the state is kept here. A click only emits PowerPressed; the
 * button's text follows at the next Refresh.
 */
#include "phone_window.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "lcd_widget.h"
#include "phone_monitor.h"
#include "phone_window_layout.h"

namespace velmora::phone {

PhoneWindow::PhoneWindow(const PhoneMonitor& monitor, QWidget* parent)
    : QWidget(parent),
      m_monitor(monitor),
      m_lcd(new LcdWidget(this)),
      m_power(new QPushButton(this)),
      m_state(new QLabel(this)),
      m_requests(new QLabel(this)) {
    setWindowTitle(QString::fromLatin1(layout::kWindowTitle));
    setFixedSize(layout::kWidth, layout::kHeight);
    m_lcd->setGeometry(layout::kLcd);
    m_power->setGeometry(layout::kPowerButton);
    m_power->setObjectName(QStringLiteral("PowerButton"));
    m_state->setObjectName(QStringLiteral("State"));
    m_state->setGeometry(layout::kState);
    m_state->setWordWrap(true);
    m_state->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* caption = new QLabel(tr("Last requests:"), this);
    caption->setGeometry(layout::kRequestsCaption);
    m_requests->setGeometry(layout::kRequests);
    m_requests->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_requests->setTextFormat(Qt::PlainText);

    connect(m_power, &QPushButton::clicked, this, &PhoneWindow::PowerPressed);
    connect(&monitor, &PhoneMonitor::Changed, this, &PhoneWindow::Refresh);
    // Fills the window at once; otherwise the state and the button would stay blank until the
    // first Changed.
    Refresh();
}

void PhoneWindow::Refresh() {
    const bool on = m_monitor.CurrentState() != PhoneMonitor::State::Off;
    m_lcd->Show(on, m_monitor.Contrast());
    m_power->setText(on ? tr("Switch off") : tr("Switch on"));
    m_state->setText(m_monitor.StateText());

    const QFontMetrics metrics(m_requests->font());
    QStringList lines;
    for (const PhoneMonitor::Request& request : m_monitor.LastRequests()) {
        const QString what = request.details.isEmpty()
                                 ? request.name
                                 : request.name + QLatin1Char(' ') + request.details;
        // The request's text is put in last, so a percent sign in it is not taken for a
        // placeholder. A line too wide for the label ends in an ellipsis.
        lines << metrics.elidedText(tr("%1 baud  %2").arg(request.baud).arg(what), Qt::ElideRight,
                                    layout::kRequests.width());
    }
    m_requests->setText(lines.isEmpty() ? tr("none yet") : lines.join(QLatin1Char('\n')));
}

}  // namespace velmora::phone
