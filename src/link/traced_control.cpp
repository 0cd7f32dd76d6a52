#include "link/traced_control.h"

#include "link/request_names.h"

namespace velmora {

TracedControl::TracedControl(SerialControl& line, LineTrace& trace, QObject* parent)
    : SerialControl(parent), m_line(line), m_trace(trace) {
    // Raised on from inside the real control's own signal, so CommEvent() still tells the
    // kind of the event while it is handled.
    connect(&m_line, &SerialControl::OnComm, this, &SerialControl::OnComm);
    connect(&m_line, &SerialControl::PortLost, this, [this](const QString& reason) {
        m_trace.PortLost(reason);
        emit PortLost(reason);
    });
}

bool TracedControl::PortOpen(bool open) {
    const bool wasOpen = m_line.PortOpen();
    const bool ok = m_line.PortOpen(open);
    if (open && !wasOpen) {
        if (ok) {
            m_trace.PortOpened(m_line.CommPort(), m_line.Settings());
        } else {
            m_trace.PortOpenFailed(m_line.CommPort(), m_line.Settings(), m_line.OpenError());
        }
    } else if (!open && wasOpen) {
        m_trace.PortClosed(m_line.CommPort());
    }
    return ok;
}

void TracedControl::Output(const ByteString& bytes) {
    const bool open = m_line.PortOpen();
    // The bytes go out first; naming and recording them comes after.
    m_line.Output(bytes);
    if (!open) {
        m_trace.Note(QStringLiteral("write on a closed port, dropped: ") + HexBytes(bytes));
        return;
    }
    const QString name = DescribeRequest(bytes);
    if (!name.isEmpty()) {
        m_trace.Request(name);
    }
    m_trace.Sent(bytes);
}

ByteString TracedControl::Input() {
    const ByteString bytes = m_line.Input();
    if (!bytes.isEmpty()) {
        m_trace.Received(bytes);
    }
    return bytes;
}

}  // namespace velmora
