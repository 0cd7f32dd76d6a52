/*
 * Translates between the names a port chooser shows and the device paths the system uses, and
 * works out which serial ports exist now. Device paths are the common form: ports are gathered as
 * paths, compared with the standard ones, and turned into chooser entries at the end. Nothing is
 * cached, so each query asks the system again.
 */
#include "link/port_names.h"

#include <QDir>
#include <QFileInfo>

#include "link/port_probe.h"

#ifdef _WIN32
#include "link/win_ports.h"
#else
#include <QSerialPortInfo>
#endif

namespace velmora {

namespace {

// Bounds both the entry list and the device list, so position i means the same port in each.
constexpr int kStandardPorts = 4;

// Parts of a device path under /dev that still read as one short name: "pts/3".
constexpr int kShortNameDepth = 2;

#ifdef Q_OS_WIN
QString StandardDevice(int index) {
    return QStringLiteral("COM%1").arg(index + 1);
}
#else
// The index counts from 0 while the entries count from 1: COM1 is index 0, /dev/ttyS0.
QString StandardDevice(int index) {
    return QStringLiteral("/dev/ttyS%1").arg(index);
}
#endif

QStringList StandardDevices() {
    QStringList devices;
    for (int i = 0; i < kStandardPorts; ++i) {
        devices << StandardDevice(i);
    }
    return devices;
}

// Every serial port the system reports, each once.
QList<SerialPortFacts> EveryReportedPort() {
#ifdef _WIN32
    return WindowsSerialPorts();
#else
    QList<SerialPortFacts> ports;
    QStringList seen;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        const QString name = info.portName();
#else
        const QString name = info.systemLocation();
#endif
        // A name reported twice keeps the facts of its first report.
        if (!seen.contains(name)) {
            seen << name;
            ports << SerialPortFacts{name, info.manufacturer(), info.description(),
                                     info.hasVendorIdentifier()};
        }
    }
    return ports;
#endif
}

}  // namespace

QStringList StandardPortEntries() {
    QStringList entries;
    for (int i = 0; i < kStandardPorts; ++i) {
        entries << QStringLiteral("COM%1").arg(i + 1);
    }
    return entries;
}

QString PortDevice(const QString& entry) {
    // The match is exact and case-sensitive; an entry that is not found gives -1 and passes
    // through unchanged as a path.
    const int index = StandardPortEntries().indexOf(entry);
    return index >= 0 ? StandardDevice(index) : entry;
}

bool PortPresent(const QString& entry) {
#ifdef _WIN32
    for (const SerialPortFacts& port : WindowsSerialPorts()) {
        if (port.device.compare(entry, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
#else
    return !entry.isEmpty() && QFileInfo::exists(PortDevice(entry));
#endif
}

QList<SerialPortFacts> SystemSerialPorts() {
    const QStringList standard = StandardDevices();
    QList<SerialPortFacts> ports;
    // Compares device paths, not chooser entries, so both sides must be spelled the same way.
    for (const SerialPortFacts& port : EveryReportedPort()) {
        if (!standard.contains(port.device)) {
            ports << port;
        }
    }
    return ports;
}

namespace {

// Standard ports come first in COM order whatever the order reported, then the rest as reported:
// /dev/ttyUSB0, /dev/ttyS1 gives COM2, /dev/ttyUSB0.
QStringList EntriesFor(const QStringList& reported) {
    const QStringList standard = StandardDevices();
    const QStringList standardEntries = StandardPortEntries();
    QStringList entries;
    for (int i = 0; i < standard.size(); ++i) {
        if (reported.contains(standard[i])) {
            entries << standardEntries[i];
        }
    }
    for (const QString& device : reported) {
        if (!standard.contains(device)) {
            entries << device;
        }
    }
    return entries;
}

}  // namespace

QStringList PresentPortEntries(const QString& sysClassTty) {
    const QDir folder(sysClassTty);
    QStringList reported;
    // Sorting by name compares text, so ttyUSB10 comes before ttyUSB2.
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // Virtual consoles, ptmx and the like have no device behind them.
        if (!QFileInfo::exists(folder.filePath(name + QStringLiteral("/device")))) {
            continue;
        }
        if (TypedWithoutUart(name, sysClassTty)) {
            continue;
        }
        reported << QStringLiteral("/dev/") + name;
    }
    return EntriesFor(reported);
}

QStringList PresentPortEntries() {
#ifdef Q_OS_LINUX
    return PresentPortEntries(QString::fromLatin1(kSysClassTty));
#else
    QStringList reported;
    for (const SerialPortFacts& port : EveryReportedPort()) {
        reported << port.device;
    }
    return EntriesFor(reported);
#endif
}

QString ShortPortName(const QString& device) {
    const QLatin1String devDir("/dev/");
    if (device.startsWith(devDir)) {
        const QString rest = device.mid(devDir.size());
        // One slash at most may remain: "pts/3" is kept, while "serial/by-id/usb-X" has two and
        // falls through to its last part.
        if (!rest.isEmpty() && rest.count(QLatin1Char('/')) < kShortNameDepth) {
            return rest;
        }
    }
    const int slash = device.lastIndexOf(QLatin1Char('/'));
    // A path that ends in a slash, or has none, is returned whole, so a non-empty device never
    // gets an empty name.
    return slash >= 0 && slash + 1 < device.size() ? device.mid(slash + 1) : device;
}

}  // namespace velmora
