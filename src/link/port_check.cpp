#include "link/port_check.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

#ifdef Q_OS_UNIX
QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

speed_t SpeedCode(qint32 baud) {
    switch (baud) {
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        default:
            return B0;
    }
}

// A pseudo-terminal: its far end is a program reading the master side, not a cable.
bool IsPseudoTerminal(const QByteArray& device) {
    char resolved[PATH_MAX];
    if (::realpath(device.constData(), resolved) == nullptr) {
        return false;
    }
    return QByteArray(resolved).startsWith("/dev/pts/");
}

// Where programs take the lock of a serial port: LCK.. and the device's name under /dev,
// a folder in it written with '_' (LCK..ttyUSB0, LCK..pts_3), holding the owner's process id.
constexpr const char* kLockFolders[] = {"/var/lock", "/run/lock"};

bool LockedByALiveProgram(const QByteArray& device) {
    char resolved[PATH_MAX];
    if (::realpath(device.constData(), resolved) == nullptr) {
        return false;
    }
    QByteArray name(resolved);
    if (name.startsWith("/dev/")) {
        name = name.mid(5);
    }
    name.replace('/', '_');
    for (const char* folder : kLockFolders) {
        QFile lock(QString::fromLocal8Bit(QByteArray(folder) + "/LCK.." + name));
        if (!lock.open(QIODevice::ReadOnly)) {
            continue;
        }
        bool ok = false;
        const qint64 pid = lock.readLine().trimmed().toLongLong(&ok);
        // A stale lock (its program gone) holds nothing.
        if (ok && pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) {
            return true;
        }
    }
    return false;
}

QString WhatIsNotSerial(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QCoreApplication::translate("Port", "a folder");
    }
    if (S_ISREG(mode)) {
        return QCoreApplication::translate("Port", "a regular file");
    }
    if (S_ISFIFO(mode)) {
        return QCoreApplication::translate("Port", "a named pipe");
    }
    if (S_ISSOCK(mode)) {
        return QCoreApplication::translate("Port", "a socket");
    }
    if (S_ISBLK(mode)) {
        return QCoreApplication::translate("Port", "a block device");
    }
    return {};
}
#endif

}  // namespace

PortLook::PortLook(const QString& device) {
#ifdef Q_OS_UNIX
    const QByteArray path = device.toLocal8Bit();
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        if (errno == ENAMETOOLONG) {
            m_kind = PortKind::NameTooLong;
            m_reason = SystemText(ENAMETOOLONG);
        }
        return;  // missing or not searchable: the opening proper says which
    }
    if (!S_ISCHR(st.st_mode)) {
        m_kind = PortKind::NotSerial;
        m_what = WhatIsNotSerial(st.st_mode);
        return;
    }
    m_fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        // A program that holds the terminal exclusively turns every other opening away,
        // except one by root.
        if (errno == EBUSY) {
            m_kind = PortKind::InUse;
            m_reason = SystemText(EBUSY);
        }
        return;
    }
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0) {
        m_kind = PortKind::NotSerial;  // /dev/null, /dev/zero: a device, but no line
        m_what = QCoreApplication::translate("Port", "a device that is not a terminal");
        return;
    }
    // Root opens a terminal that another program holds exclusively; it must not take it over.
    int exclusive = 0;
    if (::ioctl(m_fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        m_kind = PortKind::InUse;
        m_reason = SystemText(EBUSY);
        return;
    }
    // A program that took the port's lock file holds it, exclusive opening or not.
    if (LockedByALiveProgram(path)) {
        m_kind = PortKind::InUse;
        m_reason = QCoreApplication::translate("Port", "its lock file is held");
        return;
    }
    m_kind = PortKind::Terminal;
    m_pseudoTerminal = IsPseudoTerminal(path);
#else
    Q_UNUSED(device);
#endif
}

void PortLook::PresetSpeed(qint32 baud) {
#ifdef Q_OS_UNIX
    const speed_t speed = SpeedCode(baud);
    if (m_kind != PortKind::Terminal || !m_pseudoTerminal || speed == B0) {
        return;
    }
    // Held exclusively while it is set; let go before the serial port opens, which a
    // terminal held so would turn away.
    if (::ioctl(m_fd, TIOCEXCL) != 0) {
        return;
    }
    termios tio{};
    if (::tcgetattr(m_fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
        ::tcsetattr(m_fd, TCSANOW, &tio);
    }
    ::ioctl(m_fd, TIOCNXCL);
#else
    Q_UNUSED(baud);
#endif
}

PortLook::~PortLook() {
#ifdef Q_OS_UNIX
    if (m_fd >= 0) {
        ::close(m_fd);
    }
#endif
}

QString InUseText(const QString& port, const QString& reason) {
    return QCoreApplication::translate(
               "Port",
               "The port %1 cannot be opened: it is in use by another program (%2). "
               "Close that program (a terminal program; on Linux also ModemManager, "
               "which probes new adapters for some seconds, or brltty, which claims "
               "CH340 adapters), then try again.")
        .arg(port, reason);
}

QString PortLookProblem(const PortLook& look, const QString& port) {
    switch (look.Kind()) {
        case PortKind::NotSerial:
            return QCoreApplication::translate(
                       "Port",
                       "The port %1 cannot be opened: it is not a serial port, but %2. Choose "
                       "the device the phone's cable appears as, such as /dev/ttyUSB0.")
                .arg(port, look.What());
        case PortKind::NameTooLong:
            return QCoreApplication::translate(
                       "Port",
                       "The port %1 cannot be opened: its name is longer than the system takes "
                       "(%2). Give the device the phone's cable appears as, such as "
                       "/dev/ttyUSB0.")
                .arg(port, look.Reason());
        case PortKind::InUse:
            return InUseText(port, look.Reason());
        case PortKind::Terminal:
        case PortKind::Unknown:
            break;
    }
    return {};
}

}  // namespace velmora
