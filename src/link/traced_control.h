#pragma once

#include "link/line_trace.h"
#include "link/serial_control.h"

namespace velmora {

// A serial control that forwards every call to the real one and records in a line trace
// what happened on the port: openings with their settings, closes, bytes each way, writes
// named from their bytes, the port lost. The session uses it in place of the real control;
// it changes nothing that goes on the line.
class TracedControl final : public SerialControl {
    Q_OBJECT

public:
    TracedControl(SerialControl& line, LineTrace& trace, QObject* parent = nullptr);

    void CommPort(const QString& name) override { m_line.CommPort(name); }
    QString CommPort() const override { return m_line.CommPort(); }
    bool Settings(const QString& settings) override { return m_line.Settings(settings); }
    QString Settings() const override { return m_line.Settings(); }
    bool PortOpen(bool open) override;
    bool PortOpen() const override { return m_line.PortOpen(); }
    QString OpenError() const override { return m_line.OpenError(); }
    void InBufferCount(int count) override { m_line.InBufferCount(count); }
    int InBufferCount() const override { return m_line.InBufferCount(); }
    void InputLen(int count) override { m_line.InputLen(count); }
    void RThreshold(int threshold) override { m_line.RThreshold(threshold); }
    int RThreshold() const override { return m_line.RThreshold(); }
    void Output(const ByteString& bytes) override;
    ByteString Input() override;
    CommEventKind CommEvent() const override { return m_line.CommEvent(); }
    bool Lost() const override { return m_line.Lost(); }
    QString LostReason() const override { return m_line.LostReason(); }
    bool LostToAnotherReader() const override { return m_line.LostToAnotherReader(); }

private:
    SerialControl& m_line;
    LineTrace& m_trace;
};

}  // namespace velmora
