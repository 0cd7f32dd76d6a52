/*
 * Plays the serial port in memory: writes are recorded and passed to onOutput, and bytes from the
 * far end wait in m_input until Input() takes them. OnComm and PortLost are raised from queued
 * calls, so their handlers never run inside the call that caused them. Whether waiting bytes are
 * announced depends on m_open and m_rThreshold together.
 */
#include "support/fake_com.h"

namespace velmora::test {

bool FakeCom::Settings(const QString& settings) {
    m_settings = settings;
    return true;
}

bool FakeCom::PortOpen(bool open) {
    if (!open) {
        // After Lose() has taken effect the port is already closed, so closing it again adds no
        // "close" to the log.
        if (m_open) {
            m_log << QStringLiteral("close");
        }
        m_open = false;
        // A reopened port announces nothing until RThreshold is set again.
        m_rThreshold = 0;
        return true;
    }
    if (m_open) {
        return true;
    }
    if (!m_failOpen.isEmpty()) {
        m_openError = m_failOpen;
        m_log << QStringLiteral("open-failed %1").arg(m_portName);
        return false;
    }
    m_open = true;
    m_lost = false;
    m_input.clear();
    m_log << QStringLiteral("open %1 %2").arg(m_portName, m_settings);
    return true;
}

void FakeCom::InBufferCount(int count) {
    if (count == 0) {
        m_input.clear();
    }
}

void FakeCom::RThreshold(int threshold) {
    m_rThreshold = threshold;
    // Bytes that came in while the threshold was 0, or through Hold(), are announced now.
    if (threshold > 0 && !m_input.isEmpty()) {
        PostReceive();
    }
}

void FakeCom::Output(const ByteString& bytes) {
    if (!m_open) {
        m_log << QStringLiteral("write-closed %1").arg(HexBytes(bytes));
        return;
    }
    m_writes << bytes;
    m_log << QStringLiteral("write %1").arg(HexBytes(bytes));
    if (onOutput) {
        onOutput(bytes);
    }
}

ByteString FakeCom::Input() {
    // With a length of 1 and three bytes waiting, one is returned and two stay, with no new event
    // for them; length 0 takes everything.
    const qsizetype n =
        m_inputLen > 0 ? qMin<qsizetype>(m_inputLen, m_input.size()) : m_input.size();
    const ByteString out = m_input.left(n);
    m_input.remove(0, n);
    if (onInput && !out.isEmpty()) {
        onInput(out);
    }
    return out;
}

void FakeCom::Deliver(const ByteString& bytes) {
    if (!m_open) {
        return;
    }
    m_input.append(bytes);
    if (m_rThreshold > 0) {
        PostReceive();
    }
}

void FakeCom::RaiseEvent(int kind) {
    QMetaObject::invokeMethod(
        this,
        [this, kind] {
            m_commEvent = static_cast<CommEventKind>(kind);
            emit OnComm();
            m_commEvent = CommEventKind::None;
        },
        Qt::QueuedConnection);
}

void FakeCom::Lose(const QString& reason) {
    QMetaObject::invokeMethod(
        this,
        [this, reason] {
            if (!m_open) {
                return;
            }
            m_open = false;
            m_lost = true;
            m_lostReason = reason;
            m_log << QStringLiteral("lost");
            emit PortLost(reason);
        },
        Qt::QueuedConnection);
}

ByteString FakeCom::Written() const {
    ByteString all;
    for (const ByteString& w : m_writes) {
        all += w;
    }
    return all;
}

void FakeCom::ClearLog() {
    m_writes.clear();
    m_log.clear();
}

void FakeCom::PostReceive() {
    // One queued event covers all bytes that arrive before it runs: two Deliver() calls in a row
    // give one OnComm.
    if (m_receivePending) {
        return;
    }
    m_receivePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_receivePending = false;
            // The port may have closed, or the bytes been read, since the event was queued.
            if (m_open && m_rThreshold > 0 && !m_input.isEmpty()) {
                m_commEvent = CommEventKind::Receive;
                emit OnComm();
                m_commEvent = CommEventKind::None;
            }
        },
        Qt::QueuedConnection);
}

}  // namespace velmora::test
