#pragma once

#include <QStringList>
#include <functional>

#include "link/serial_control.h"

namespace velmora::test {

// A serial control with a scripted far end. What the program writes is recorded; the
// test answers through Deliver(), whose bytes raise the receive event from the event
// loop, as bytes from a real port do.
class FakeCom final : public SerialControl {
    Q_OBJECT

public:
    explicit FakeCom(QObject* parent = nullptr) : SerialControl(parent) {}

    void CommPort(const QString& name) override { m_portName = name; }
    QString CommPort() const override { return m_portName; }
    bool Settings(const QString& settings) override;
    QString Settings() const override { return m_settings; }
    bool PortOpen(bool open) override;
    bool PortOpen() const override { return m_open; }
    QString OpenError() const override { return m_openError; }
    void InBufferCount(int count) override;
    int InBufferCount() const override { return static_cast<int>(m_input.size()); }
    void InputLen(int count) override { m_inputLen = count; }
    void RThreshold(int threshold) override;
    int RThreshold() const override { return m_rThreshold; }
    void Output(const ByteString& bytes) override;
    ByteString Input() override;
    CommEventKind CommEvent() const override { return m_commEvent; }
    bool Lost() const override { return m_lost; }
    QString LostReason() const override { return m_lostReason; }
    bool LostToAnotherReader() const override { return false; }

    // Bytes from the phone: kept in the receive buffer, and announced by a receive event
    // from the event loop while RThreshold is 1.
    void Deliver(const ByteString& bytes);

    // Bytes that have come in but whose receive event has not (yet) been raised.
    void Hold(const ByteString& bytes) { m_input.append(bytes); }

    // Raises a communication event of another kind (a line error, a modem line change).
    void RaiseEvent(int kind);

    // The device goes away: the port closes and PortLost is raised once.
    void Lose(const QString& reason = QStringLiteral("device gone"));

    // The next openings fail with this reason (empty: they succeed).
    void FailOpen(const QString& reason) { m_failOpen = reason; }

    // Called with every write, after it was recorded: the far end's script.
    std::function<void(const ByteString&)> onOutput;

    // Called with the bytes every Input() takes out of the receive buffer.
    std::function<void(const ByteString&)> onInput;

    // Every write, in order, and everything that happened on the port as text lines:
    // "open COM1 57600,n,8,1", "write 02 01 03 14", "close".
    const QList<ByteString>& Writes() const { return m_writes; }
    ByteString Written() const;
    const QStringList& Log() const { return m_log; }
    void ClearLog();

private:
    void PostReceive();

    QString m_portName;
    QString m_settings;
    QString m_openError;
    QString m_failOpen;
    QString m_lostReason;
    ByteString m_input;
    QList<ByteString> m_writes;
    QStringList m_log;
    int m_inputLen = 0;
    int m_rThreshold = 0;
    CommEventKind m_commEvent = CommEventKind::None;
    bool m_open = false;
    bool m_lost = false;
    bool m_receivePending = false;
};

}  // namespace velmora::test
