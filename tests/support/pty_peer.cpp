/*
 * Creates a pseudo-terminal pair and serves its master side from the event loop. The notifier
 * wakes OnReadable, which drains the master into m_received and then signals the new bytes;
 * WaitForBytes and Take work on that same buffer. The slave descriptor is held until destruction
 * and is also used to read back the line settings. A descriptor of -1 means there is none.
 */
#include "support/pty_peer.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>

namespace velmora::test {

namespace {

int BaudOf(speed_t speed) {
    switch (speed) {
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        case B230400:
            return 230400;
        // A speed outside this table gives -1, the same value SlaveBaud returns when the settings
        // cannot be read.
        default:
            return -1;
    }
}

}  // namespace

PtyPeer::PtyPeer(QObject* parent) : QObject(parent) {
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    termios tio{};
    ::tcgetattr(m_slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slave, TCSANOW, &tio);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // The master is already non-blocking here, and must be: OnReadable reads until nothing is
    // left, and a blocking read would stall the event loop there.
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &PtyPeer::OnReadable);
}

PtyPeer::~PtyPeer() {
    CloseMaster();
    if (m_slave >= 0) {
        ::close(m_slave);
    }
}

void PtyPeer::Write(const ByteString& bytes) {
    if (m_master < 0) {
        return;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            break;
        }
        done += n;
    }
}

ByteString PtyPeer::Take() {
    ByteString all = m_received;
    m_received.clear();
    return all;
}

bool PtyPeer::WaitForBytes(qsizetype n, int timeout_ms) {
    if (m_received.size() >= n) {
        return true;
    }
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // OnReadable adds to m_received before it signals, so the total tested here already includes
    // the new bytes.
    const auto conn = connect(this, &PtyPeer::BytesReceived, &loop, [&] {
        if (m_received.size() >= n) {
            loop.quit();
        }
    });
    deadline.start(timeout_ms);
    loop.exec();
    disconnect(conn);
    return m_received.size() >= n;
}

int PtyPeer::SlaveBaud() const {
    termios tio{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &tio) != 0) {
        return -1;
    }
    return BaudOf(::cfgetospeed(&tio));
}

int PtyPeer::SlaveStopBits() const {
    termios tio{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &tio) != 0) {
        return -1;
    }
    return (tio.c_cflag & CSTOPB) != 0 ? 2 : 1;
}

void PtyPeer::CloseMaster() {
    // The notifier goes before the descriptor it watches is closed. A second call finds nothing to
    // do, which lets the destructor call this after a test has.
    m_notifier.reset();
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}

int PtyPeer::TakeOverReading() {
    // m_master stays set, so Write still works and the descriptor is still closed here; the caller
    // must not close it.
    m_notifier.reset();
    return m_master;
}

void PtyPeer::OnReadable() {
    char buf[4096];
    ByteString got;
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        got.append(buf, n);
    }
    if (!got.isEmpty()) {
        m_received += got;
        emit BytesReceived(got);
    }
}

}  // namespace velmora::test
