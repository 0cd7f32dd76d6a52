#include "link/com.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "link/port_names.h"

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

// Bytes written before a close must reach the line first: the quit request is written
// and the port closed at once. A stuck adapter gets this long before the close goes on.
constexpr int kDrainTimeoutMs = 2000;

QString Describe(const QString& entry) {
    const QString device = PortDevice(entry);
    return device == entry ? entry : QStringLiteral("%1 (%2)").arg(entry, device);
}

#ifdef Q_OS_UNIX
// Waits until the driver has put every written byte on the line, for at most the time
// left before deadline: a stuck adapter, or a far end that reads nothing, must not hold
// the window. Sleeps about as long as the bytes still queued take on the line.
void DrainDriver(int fd, qint32 baud, const QDeadlineTimer& deadline) {
    constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
    constexpr qint64 kMinSleepUs = 200;
    int queued = 0;
    while (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0 && !deadline.hasExpired()) {
        const qint64 lineUs = qint64(queued) * kBitsPerByte * 1000000 / qMax(baud, 1);
        const qint64 leftUs = deadline.remainingTimeNSecs() / 1000;
        QThread::usleep(static_cast<unsigned long>(qBound(kMinSleepUs, lineUs, leftUs)));
    }
}

// The driver has room for at least one more byte now.
bool DriverTakesBytes(int fd) {
    pollfd p{fd, POLLOUT, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) != 0;
}
#endif

QSerialPort::Parity QtParity(Parity parity) {
    switch (parity) {
        case Parity::Even:
            return QSerialPort::EvenParity;
        case Parity::Odd:
            return QSerialPort::OddParity;
        case Parity::None:
            break;
    }
    return QSerialPort::NoParity;
}

}  // namespace

QString NoPermissionText(const QString& port) {
    // The command stands on a line of its own: the box wraps long lines at spaces and
    // hyphens, and a command cut in two cannot be read off or copied.
    return QCoreApplication::translate(
               "Port",
               "The port %1 cannot be opened: your user has no permission to use it. Add your "
               "user to the dialout group with this command, then log out and in again:\n\n%2")
        .arg(port, QString::fromLatin1(kDialoutCommand));
}

Com::Com(QObject* parent) : SerialControl(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, &Com::OnReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &Com::OnError);
}

Com::~Com() {
    if (m_port.isOpen()) {
        Close();
    }
}

void Com::CommPort(const QString& name) {
    m_portName = name;
}

bool Com::Settings(const QString& settings) {
    LineSettings parsed;
    if (!ParseLineSettings(settings, parsed)) {
        return false;
    }
    m_settings = parsed;
    m_settingsText = settings;
    return true;
}

bool Com::PortOpen(bool open) {
    if (!open) {
        if (m_port.isOpen()) {
            Close();
        }
        return true;
    }
    if (m_port.isOpen()) {
        return true;
    }
    m_openError.clear();
    // Nothing is changed on the device before the serial port holds it: the port takes its
    // lock file, opens the device and makes the opening exclusive before its first setting.
    // What the path names is found out first, by looking only; on a pseudo-terminal nobody
    // holds, the session's speed is then set under an exclusive hold of its own.
    auto look = std::make_unique<PortLook>(PortDevice(m_portName));
    if (const QString problem = PortLookProblem(*look, Describe(m_portName)); !problem.isEmpty()) {
        m_openError = problem;
        return false;
    }
    look->PresetSpeed(m_settings.baud);
    m_port.setPortName(PortDevice(m_portName));
    m_port.setBaudRate(m_settings.baud);
    m_port.setParity(QtParity(m_settings.parity));
    m_port.setDataBits(static_cast<QSerialPort::DataBits>(m_settings.dataBits));
    m_port.setStopBits(m_settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_openError = DescribeOpenFailure(m_port.error());
        m_port.clearError();
        return false;
    }
    m_look = std::move(look);
    // A reopened port may still hand out bytes from before the close.
    m_port.clear(QSerialPort::Input);
    m_lost = false;
    m_lostToAnotherReader = false;
    m_lostReason.clear();
    return true;
}

void Com::InBufferCount(int count) {
    if (count == 0 && m_port.isOpen()) {
        m_port.clear(QSerialPort::Input);
        m_port.readAll();
    }
}

int Com::InBufferCount() const {
    return m_port.isOpen() ? static_cast<int>(m_port.bytesAvailable()) : 0;
}

void Com::RThreshold(int threshold) {
    m_rThreshold = threshold;
    if (threshold > 0 && m_port.isOpen() && m_port.bytesAvailable() > 0) {
        // Bytes that came in before reception was armed are delivered too.
        RaiseReceive();
    }
}

void Com::Output(const ByteString& bytes) {
    if (!m_port.isOpen() || bytes.isEmpty()) {
        return;
    }
    m_port.write(bytes);
    // Hand the bytes to the driver now, as one write, instead of at the next event. Not
    // while the driver's buffer is full behind a far end that reads slowly: the write would
    // fail with "try again", which is no fault of the line, and the port goes on writing
    // as the driver takes the bytes.
#ifdef Q_OS_UNIX
    if (m_port.handle() >= 0 && !DriverTakesBytes(m_port.handle())) {
        return;
    }
#endif
    m_port.flush();
}

ByteString Com::Input() {
    if (!m_port.isOpen()) {
        return {};
    }
    return m_inputLen > 0 ? m_port.read(m_inputLen) : m_port.readAll();
}

void Com::OnReadyRead() {
    if (m_rThreshold > 0) {
        m_commEvent = CommEventKind::Receive;
        emit OnComm();
        m_commEvent = CommEventKind::None;
    }
}

void Com::RaiseReceive() {
    if (m_receivePending) {
        return;
    }
    m_receivePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_receivePending = false;
            if (m_port.isOpen() && m_port.bytesAvailable() > 0) {
                OnReadyRead();
            }
        },
        Qt::QueuedConnection);
}

void Com::OnError(QSerialPort::SerialPortError error) {
    switch (error) {
        case QSerialPort::NoError:
        case QSerialPort::TimeoutError:
        case QSerialPort::UnsupportedOperationError:  // pseudo-terminals have no DTR/RTS
            return;
        default:
            break;
    }
    if (!m_port.isOpen() || m_lost) {
        return;  // failures while opening are reported by PortOpen
    }
    // A port that went away keeps reporting the error at full speed while it stays open:
    // close it now and say so once.
    m_lost = true;
    const QString reason = m_port.errorString();
    // The port said it had bytes, and then had none, while the device still answers as a
    // terminal: another program that has it open too (without a lock) read them first. The
    // cable is still there. (A line that went away fails every call on it. The system's error
    // text says nothing here: the read found no bytes, and no error.)
    bool readByAnother = false;
#ifdef Q_OS_UNIX
    termios tio{};
    readByAnother = (error == QSerialPort::ReadError || error == QSerialPort::ResourceError) &&
                    m_port.handle() >= 0 && ::tcgetattr(m_port.handle(), &tio) == 0;
#endif
    m_lostToAnotherReader = readByAnother;
    m_lostReason =
        readByAnother
            ? QCoreApplication::translate(
                  "Port",
                  "The port %1 is possibly in use by another program as well: the phone's "
                  "answers were read away before this program got them. Close that program (a "
                  "terminal program; on Linux also ModemManager or brltty), then press Init to "
                  "start again.")
                  .arg(Describe(m_portName))
            : QCoreApplication::translate(
                  "Port",
                  "The phone on %1 went away: its cable or USB adapter was unplugged. Plug "
                  "it in again, then press Init to start again. (System error: %2)")
                  .arg(Describe(m_portName), reason);
    m_port.close();
    m_look.reset();
    m_port.clearError();
    emit PortLost(m_lostReason);
}

void Com::Drain() {
    const QDeadlineTimer deadline(kDrainTimeoutMs);
    while (m_port.bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!m_port.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            break;
        }
    }
#ifdef Q_OS_UNIX
    if (m_port.isOpen() && m_port.handle() >= 0) {
        DrainDriver(m_port.handle(), m_settings.baud, deadline);
    }
#endif
}

void Com::Close() {
    Drain();
    m_port.close();
    m_look.reset();
    m_port.clearError();
    m_rThreshold = 0;
}

QString Com::DescribeOpenFailure(QSerialPort::SerialPortError error) const {
    const QString port = Describe(m_portName);
    const QString reason = m_port.errorString();
    switch (error) {
        case QSerialPort::DeviceNotFoundError: {
            const QStringList present = PresentPortEntries();
            const QString ports =
                present.isEmpty()
                    ? QCoreApplication::translate("Port", "No serial port is present now.")
                    : QCoreApplication::translate("Port", "Ports present now: %1.")
                          .arg(present.join(QStringLiteral(", ")));
            return QCoreApplication::translate(
                       "Port",
                       "The port %1 cannot be opened: it does not exist. %2 Check that the cable "
                       "is plugged in, then choose the port it appears as.")
                .arg(port, ports);
        }
        case QSerialPort::PermissionError: {
#ifdef Q_OS_UNIX
            // The serial port gives this one error for a device the user may not open
            // (EACCES) and for one that another program holds: opened exclusively (EBUSY) or
            // under its lock file. The device's permissions tell the two apart.
            const bool denied =
                ::access(PortDevice(m_portName).toLocal8Bit().constData(), R_OK | W_OK) != 0;
            return denied ? NoPermissionText(port) : InUseText(port, reason);
#else
            return QCoreApplication::translate("Port", "The port %1 cannot be opened: %2.")
                .arg(port, reason);
#endif
        }
        default:
            return QCoreApplication::translate("Port", "The port %1 cannot be opened: %2.")
                .arg(port, reason);
    }
}

}  // namespace velmora
