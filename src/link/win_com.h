#pragma once

// The serial control on Windows, written against Win32: the port is opened for overlapped
// I/O, and the completions of its reads and writes reach the event loop through
// QWinEventNotifier, so no thread polls the port and no wait spins.

#include <qt_windows.h>

#include <QByteArray>
#include <QWinEventNotifier>

#include "link/line_settings.h"
#include "link/serial_control.h"

namespace velmora {

// The name CreateFile opens for a port: "COM7" and "\\.\COM7" both give "\\.\COM7" (the
// prefix lets ports past COM9 open at all).
QString Win32PortPath(const QString& device);

class Com final : public SerialControl {
    Q_OBJECT

public:
    explicit Com(QObject* parent = nullptr);
    ~Com() override;

    void CommPort(const QString& name) override { m_portName = name; }
    QString CommPort() const override { return m_portName; }
    bool Settings(const QString& settings) override;
    QString Settings() const override { return m_settingsText; }
    bool PortOpen(bool open) override;
    bool PortOpen() const override { return m_handle != INVALID_HANDLE_VALUE; }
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
    // Windows opens a port for one program only: no other reads its answers away.
    bool LostToAnotherReader() const override { return false; }

private:
    // One overlapped operation: its OVERLAPPED, the event that signals its end, the bytes
    // it works on, and whether it is under way.
    struct Transfer {
        OVERLAPPED overlapped{};
        QByteArray bytes;
        bool pending = false;
    };

    bool Configure();
    void StartWait();
    bool FetchInput();
    void OnWaitDone();
    void StartWrite();
    void OnWriteDone();
    bool FinishTransfer(Transfer& transfer, DWORD& done, DWORD& error, bool wait);
    void RaiseReceive();
    void DeliverReceive();
    void Drain();
    void Close();
    void Abandon();
    void PortFailed(DWORD error);
    QString DescribeOpenFailure(DWORD error) const;

    HANDLE m_handle = INVALID_HANDLE_VALUE;
    Transfer m_wait;   // the read of the next byte to come
    Transfer m_fetch;  // the read of the bytes that have come
    Transfer m_write;
    QWinEventNotifier m_waitDone;
    QWinEventNotifier m_writeDone;
    QByteArray m_outQueue;  // written by the session while a write was under way
    QByteArray m_input;     // received, not yet taken by Input
    QString m_portName;
    QString m_settingsText;
    LineSettings m_settings;
    QString m_openError;
    QString m_lostReason;
    int m_inputLen = 0;
    int m_rThreshold = 0;
    CommEventKind m_commEvent = CommEventKind::None;
    bool m_lost = false;
    bool m_receivePending = false;
};

}  // namespace velmora
