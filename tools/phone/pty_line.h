#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <memory>

#include "link/bytes.h"

class QSocketNotifier;

namespace velmora::phone {

// Nanoseconds on CLOCK_MONOTONIC, the clock of the trace.
qint64 MonotonicNs();

// The speed set on a terminal, in baud; 0 when it is none of the usual ones.
int TerminalBaud(int fd);

// The phone's end of the line: the master side of a pseudo-terminal whose slave the program
// opens as its serial port. A descriptor of the slave stays open here, so the program can
// close and reopen the port (as it does for the speed change) without the line going away,
// and the speed the program sets can be read from it.
//
// Bytes for the program are queued with a delay and go out in order. With pacing on, every
// byte takes its time on the line both ways, 10 bits at the speed in force: a byte from the
// phone is written when it would have been received whole, and a byte from the program is
// handed on when it would have arrived whole.
class PtyLine : public QObject {
    Q_OBJECT

public:
    explicit PtyLine(QObject* parent = nullptr);
    ~PtyLine() override;

    // Opens the pseudo-terminal, sets it raw at 57600 baud, and with a non-empty linkPath
    // makes a symbolic link there to the slave. False with a reason on failure.
    bool Open(const QString& linkPath, QString& error);
    // Removes the link, if one was made.
    void Close();

    QString SlavePath() const { return m_slavePath; }
    // The speed the program has set on its side.
    int Baud() const;
    // True while the program holds the port open (the serial port takes it exclusively).
    bool ProgramHasPort() const;

    void SetPacing(bool on) { m_pacing = on; }

    // Queues bytes to go out delay_ms after the bytes queued before them (or after now,
    // when those have gone).
    void Send(const ByteString& bytes, int delay_ms);
    bool OutputPending() const { return !m_out.empty(); }

signals:
    void Received(const velmora::ByteString& bytes, int baud, qint64 at_ns);
    void Sent(const velmora::ByteString& bytes, int baud, qint64 at_ns);
    // Everything queued has gone out.
    void Drained();

private:
    struct Outgoing {
        ByteString bytes;
        qint64 dueNs = 0;
    };
    struct Incoming {
        char byte = 0;
        int baud = 0;
        qint64 dueNs = 0;
    };

    void OnReadable();
    // The speed that bytes read now were sent at.
    int ReceiveBaud();
    void OnWakeUp();
    void Pump();
    // Each returns true when it did something, which may have queued more.
    bool PumpIn(qint64 now);
    bool PumpOut(qint64 now);
    void ArmWakeUp();

    int m_master = -1;
    int m_slave = -1;
    int m_timer = -1;  // a timerfd: wakes the line up at the nanosecond a byte is due
    QString m_slavePath;
    QString m_linkPath;
    bool m_pacing = false;
    bool m_sawProgramOpen = false;
    int m_openBaud = 0;  // the speed while the program last held the port
    bool m_pumping = false;
    std::deque<Outgoing> m_out;
    std::deque<Incoming> m_in;
    qint64 m_lastQueuedNs = 0;
    qint64 m_txFreeNs = 0;  // when the line towards the program is free again
    qint64 m_rxFreeNs = 0;  // when the line from the program is free again
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    std::unique_ptr<QSocketNotifier> m_timerNotifier;
};

}  // namespace velmora::phone
