#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

#include "link/bytes.h"

namespace velmora::test {

// The far end of a pseudo-terminal: the program opens the slave path as its serial port
// and the test plays the phone on the master side. A slave descriptor stays open, so the
// program can close and reopen the port without the master losing the line.
class PtyPeer final : public QObject {
    Q_OBJECT

public:
    explicit PtyPeer(QObject* parent = nullptr);
    ~PtyPeer() override;

    bool IsOpen() const { return m_master >= 0; }
    QString SlavePath() const { return m_slavePath; }

    // Sends bytes to the program.
    void Write(const ByteString& bytes);

    // Everything the program has written so far; Take() also forgets it.
    ByteString Received() const { return m_received; }
    ByteString Take();

    // Runs the event loop until at least n bytes have been received in all, or the time
    // is up. True when they are in.
    bool WaitForBytes(qsizetype n, int timeout_ms);

    // The line speed the program has set on its side, as the far end sees it.
    int SlaveBaud() const;
    // The stop bits the program has set on its side. (A pseudo-terminal keeps no parity and
    // no other number of data bits than 8: it has no line to frame them on.)
    int SlaveStopBits() const;

    // The device goes away: the master side is closed.
    void CloseMaster();

    // Hands the master side to a reader of the test's own (one in another thread, say):
    // the peer reads no more from it, and closes it as it goes.
    int TakeOverReading();

signals:
    void BytesReceived(const velmora::ByteString& bytes);

private:
    void OnReadable();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    ByteString m_received;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace velmora::test
