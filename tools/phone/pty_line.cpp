/*
 * Joins the phone to a pseudo-terminal and makes bytes take as long as they would on a serial
 * line. OnReadable stamps incoming bytes with a due time and Send does the same for outgoing ones;
 * Pump then moves whatever is due both ways and sets one timer for the next moment of work. Open
 * must succeed before the event loop can drive any of this. With pacing off or an unknown speed,
 * bytes pass without the line's delay.
 */
#include "pty_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace velmora::phone {

namespace {

// A byte on an asynchronous line: start bit, 8 data bits, stop bit.
constexpr qint64 kBitsPerByte = 10;
constexpr qint64 kNsPerSecond = 1'000'000'000;
constexpr qint64 kNsPerMs = 1'000'000;

// The line starts at the boot ROM's speed, as the phone sets it before anyone opens it.
constexpr speed_t kInitialSpeed = B57600;

// Pairs a termios speed code with its rate, since the codes need not equal the numbers they stand
// for.
struct SpeedEntry {
    speed_t speed;
    int baud;
};

constexpr SpeedEntry kSpeeds[] = {
    {B1200, 1200},     {B2400, 2400},     {B4800, 4800},     {B9600, 9600},
    {B19200, 19200},   {B38400, 38400},   {B57600, 57600},   {B115200, 115200},
    {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
};

// Rounds down to whole nanoseconds: 57600 baud gives 173611 and 115200 gives 86805. A speed of 0
// gives 0, which the callers take to mean no pacing.
qint64 ByteNs(int baud) {
    return baud > 0 ? kBitsPerByte * kNsPerSecond / baud : 0;
}

// Call it straight after the failed call, before anything else can overwrite errno.
QString Errno(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

}  // namespace

// Uses the same clock as the timer made in Open, so due times can be handed to it as absolute
// times. Changes to the wall clock do not move them.
qint64 MonotonicNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

// Returns 0 for a bad descriptor, a failed query or a speed that is not in the table.
int TerminalBaud(int fd) {
    termios tio{};
    if (fd < 0 || ::tcgetattr(fd, &tio) != 0) {
        return 0;
    }
    const speed_t speed = ::cfgetospeed(&tio);
    for (const SpeedEntry& entry : kSpeeds) {
        if (entry.speed == speed) {
            return entry.baud;
        }
    }
    return 0;
}

PtyLine::PtyLine(QObject* parent) : QObject(parent) {}

PtyLine::~PtyLine() {
    Close();
    // The notifiers go before the descriptors they watch are closed.
    m_readNotifier.reset();
    m_writeNotifier.reset();
    m_timerNotifier.reset();
    for (int fd : {m_master, m_slave, m_timer}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

// On failure the descriptors opened so far stay in their members, and the destructor closes them.
bool PtyLine::Open(const QString& linkPath, QString& error) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0) {
        error = Errno("cannot open a pseudo-terminal (posix_openpt)");
        return false;
    }
    char name[256] = {};
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        error = Errno("cannot set up the pseudo-terminal");
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // Kept open for the object's whole life. Baud reads the speed through it, and without any open
    // slave a read on the master would fail once the program closes the port, which OnReadable
    // takes as the end of the line.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        error = Errno("cannot open the pseudo-terminal's slave side");
        return false;
    }
    // Raw mode is set before anyone opens the port: a terminal in its default mode would echo the
    // phone's bytes back and alter line ends.
    termios tio{};
    ::tcgetattr(m_slave, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, kInitialSpeed);
    ::cfsetospeed(&tio, kInitialSpeed);
    if (::tcsetattr(m_slave, TCSANOW, &tio) != 0) {
        error = Errno("cannot set the pseudo-terminal raw");
        return false;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    m_timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timer < 0) {
        error = Errno("cannot make a timer (timerfd_create)");
        return false;
    }

    if (!linkPath.isEmpty()) {
        const QByteArray link = linkPath.toLocal8Bit();
        struct stat st {};
        // lstat looks at the link itself, so one whose target is gone is found as well and can be
        // replaced.
        if (::lstat(link.constData(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                error = QStringLiteral(
                            "%1 exists and is no symbolic link: remove it or give "
                            "another path to --link")
                            .arg(linkPath);
                return false;
            }
            ::unlink(link.constData());  // a link left by an earlier run
        }
        if (::symlink(name, link.constData()) != 0) {
            error = Errno("cannot make the link") + QStringLiteral(" (%1)").arg(linkPath);
            return false;
        }
        // Remembered only once the link has been made, so Close never removes a file that Open
        // refused to replace.
        m_linkPath = linkPath;
    }

    m_readNotifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, &PtyLine::OnReadable);
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Write);
    // A master with room in its buffer is ready all the time and would fire without pause. The
    // notifier is enabled only after a write falls short, and PumpOut and ArmWakeUp read its state
    // as "output is blocked".
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, [this] {
        m_writeNotifier->setEnabled(false);
        Pump();
    });
    m_timerNotifier = std::make_unique<QSocketNotifier>(m_timer, QSocketNotifier::Read);
    connect(m_timerNotifier.get(), &QSocketNotifier::activated, this, &PtyLine::OnWakeUp);
    return true;
}

// Removes only the link and can be called twice; the terminal itself stays open until the
// destructor.
void PtyLine::Close() {
    if (!m_linkPath.isEmpty()) {
        ::unlink(m_linkPath.toLocal8Bit().constData());
        m_linkPath.clear();
    }
}

int PtyLine::Baud() const {
    return TerminalBaud(m_slave);
}

// Tells by the exclusive flag, as this object holds the slave open itself. A program that does not
// claim the port exclusively goes unnoticed.
bool PtyLine::ProgramHasPort() const {
    int exclusive = 0;
    return ::ioctl(m_slave, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

int PtyLine::ReceiveBaud() {
    const int now = Baud();
    if (ProgramHasPort()) {
        m_sawProgramOpen = true;
        // Refreshed by each call while the port is held: if the program was last seen at 115200
        // and the close puts back 57600, later reads still count as 115200.
        m_openBaud = now;
        return now;
    }
    // The program writes its last request and closes the port at once, and the close puts
    // back the settings from before it opened. Bytes read after that went out at the speed
    // the port had while it was open.
    return m_sawProgramOpen ? m_openBaud : now;
}

void PtyLine::Send(const ByteString& bytes, int delay_ms) {
    if (bytes.isEmpty() || m_master < 0) {
        return;
    }
    // The delay counts from the last queued due time, so order is kept. After a piece due at 200
    // ms, one sent at 50 ms with no delay is due at 200 ms too.
    const qint64 due = std::max(MonotonicNs(), m_lastQueuedNs) + delay_ms * kNsPerMs;
    m_lastQueuedNs = due;
    m_out.push_back({bytes, due});
    Pump();
}

void PtyLine::OnReadable() {
    char buf[4096];
    ByteString got;
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            // The line is gone for good; stop listening rather than spin on it.
            m_readNotifier->setEnabled(false);
        }
        break;
    }
    if (got.isEmpty()) {
        return;
    }
    const qint64 now = MonotonicNs();
    const int baud = ReceiveBaud();
    const qint64 byteNs = m_pacing ? ByteNs(baud) : 0;
    if (byteNs == 0) {
        emit Received(got, baud, now);
        Pump();
        return;
    }
    for (char c : got) {
        // Bytes queue behind each other: three read at time 0 at 57600 baud are due at 173611,
        // 347222 and 520833 ns. After an idle spell the count starts from now. Each byte keeps its
        // baud, as the speed may change while it waits.
        m_rxFreeNs = std::max(m_rxFreeNs, now) + byteNs;
        m_in.push_back({c, baud, m_rxFreeNs});
    }
    Pump();
}

void PtyLine::OnWakeUp() {
    std::uint64_t expirations = 0;
    // Reading clears the timer's readiness; otherwise the notifier would fire again at once.
    [[maybe_unused]] const ssize_t n = ::read(m_timer, &expirations, sizeof expirations);
    Pump();
}

void PtyLine::Pump() {
    if (m_pumping) {
        return;  // a handler of Received queued more: the running pump takes it
    }
    m_pumping = true;
    bool more = true;
    while (more) {
        const qint64 now = MonotonicNs();
        more = PumpIn(now);
        // PumpOut stands first so that it runs even when PumpIn has already delivered something.
        // The clock is read anew because the handlers of Received take time. The loop ends when
        // neither direction moves.
        more = PumpOut(MonotonicNs()) || more;
    }
    m_pumping = false;
    ArmWakeUp();
}

bool PtyLine::PumpIn(qint64 now) {
    bool delivered = false;
    while (!m_in.empty() && m_in.front().dueNs <= now) {
        const int baud = m_in.front().baud;
        ByteString batch;
        // A batch holds bytes of one speed, since Received carries a single baud; a change of
        // speed starts another signal.
        while (!m_in.empty() && m_in.front().dueNs <= now && m_in.front().baud == baud) {
            batch.append(m_in.front().byte);
            m_in.pop_front();
        }
        emit Received(batch, baud, now);
        delivered = true;
    }
    return delivered;
}

bool PtyLine::PumpOut(qint64 now) {
    bool wrote = false;
    while (!m_out.empty() && !m_writeNotifier->isEnabled()) {
        Outgoing& next = m_out.front();
        if (next.dueNs > now) {
            break;
        }
        const int baud = Baud();
        const qint64 byteNs = m_pacing ? ByteNs(baud) : 0;
        qsizetype take = next.bytes.size();
        if (byteNs > 0) {
            // Only the bytes that have been whole on the line by now go out.
            const qint64 start = std::max(next.dueNs, m_txFreeNs);
            // At 115200 baud, 500000 ns after the start, 500000 / 86805 lets 5 bytes go.
            // m_txFreeNs moves to 434025, and the sixth byte is due at 520830.
            take = std::min<qsizetype>(take, std::max<qint64>(0, (now - start) / byteNs));
            if (take == 0) {
                break;
            }
            m_txFreeNs = start + take * byteNs;
        }
        const ssize_t n = ::write(m_master, next.bytes.constData(), take);
        if (n <= 0) {
            // The program is not reading and the line's buffer is full: go on when it
            // takes bytes again.
            m_writeNotifier->setEnabled(true);
            break;
        }
        emit Sent(next.bytes.left(n), baud, MonotonicNs());
        wrote = true;
        next.bytes.remove(0, n);
        if (next.bytes.isEmpty()) {
            m_out.pop_front();
            if (m_out.empty()) {
                emit Drained();
            }
        } else if (n < take) {
            m_writeNotifier->setEnabled(true);
            break;
        }
    }
    return wrote;
}

// Looking at the front of each queue is enough, because due times never decrease within a queue.
// Blocked output is left out, as the write notifier wakes it.
void PtyLine::ArmWakeUp() {
    qint64 next = 0;
    if (!m_in.empty()) {
        next = m_in.front().dueNs;
    }
    if (!m_out.empty() && !m_writeNotifier->isEnabled()) {
        const Outgoing& out = m_out.front();
        const qint64 byteNs = m_pacing ? ByteNs(Baud()) : 0;
        const qint64 due = byteNs > 0 ? std::max(out.dueNs, m_txFreeNs) + byteNs : out.dueNs;
        next = next == 0 ? due : std::min(next, due);
    }
    itimerspec when{};
    // With nothing to wait for, the zeroed value disarms the timer. A moment already past makes it
    // fire at once, so no wake-up is lost.
    if (next > 0) {
        when.it_value.tv_sec = next / kNsPerSecond;
        when.it_value.tv_nsec = next % kNsPerSecond;
    }
    ::timerfd_settime(m_timer, TFD_TIMER_ABSTIME, &when, nullptr);
}

}  // namespace velmora::phone
