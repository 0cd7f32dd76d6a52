#pragma once

// Windows has its own serial control, over Win32; everywhere else it is QSerialPort's.
#ifdef _WIN32
#include "link/win_com.h"
#else

#include <QSerialPort>
#include <memory>

#include "link/line_settings.h"
#include "link/port_check.h"
#include "link/serial_control.h"

namespace velmora {

// What gives a user the serial ports on Debian and its kin.
inline constexpr char kDialoutCommand[] = "sudo usermod -aG dialout $USER";

// The message for a port the user has no permission for (on Linux: not in the dialout
// group), with the command that mends it on a line of its own. port as the message names it.
QString NoPermissionText(const QString& port);

// The serial control over QSerialPort.
class Com final : public SerialControl {
    Q_OBJECT

public:
    explicit Com(QObject* parent = nullptr);
    ~Com() override;

    void CommPort(const QString& name) override;
    QString CommPort() const override { return m_portName; }
    bool Settings(const QString& settings) override;
    QString Settings() const override { return m_settingsText; }
    bool PortOpen(bool open) override;
    bool PortOpen() const override { return m_port.isOpen(); }
    QString OpenError() const override { return m_openError; }
    void InBufferCount(int count) override;
    int InBufferCount() const override;
    void InputLen(int count) override { m_inputLen = count; }
    void RThreshold(int threshold) override;
    int RThreshold() const override { return m_rThreshold; }
    void Output(const ByteString& bytes) override;
    ByteString Input() override;
    CommEventKind CommEvent() const override { return m_commEvent; }
    bool Lost() const override { return m_lost; }
    QString LostReason() const override { return m_lostReason; }
    bool LostToAnotherReader() const override { return m_lostToAnotherReader; }

private:
    void OnReadyRead();
    void OnError(QSerialPort::SerialPortError error);
    void RaiseReceive();
    void Drain();
    void Close();
    QString DescribeOpenFailure(QSerialPort::SerialPortError error) const;

    QSerialPort m_port;
    // The look at the device before the opening, kept open until after the close.
    std::unique_ptr<PortLook> m_look;
    QString m_portName;
    QString m_settingsText;
    LineSettings m_settings;
    QString m_openError;
    QString m_lostReason;
    int m_inputLen = 0;
    int m_rThreshold = 0;
    CommEventKind m_commEvent = CommEventKind::None;
    bool m_lost = false;
    bool m_lostToAnotherReader = false;
    bool m_receivePending = false;
};

}  // namespace velmora

#endif  // _WIN32
