#include "link/port_probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmora {

namespace {

// The serial core's "type" of a port no UART was found for (PORT_UNKNOWN).
constexpr char kUnknownPortType[] = "0";

}  // namespace

bool TypedWithoutUart(const QString& name, const QString& sysClassTty) {
    // Only ports of the serial core have a type; it reads "0" when no UART was found.
    QFile type(QDir(sysClassTty).filePath(name + QStringLiteral("/type")));
    if (!type.open(QIODevice::ReadOnly)) {
        return false;
    }
    return type.readAll().trimmed() == kUnknownPortType;
}

bool ReportedWithoutHardware(const QString& entry, const QString& sysClassTty) {
#ifdef Q_OS_LINUX
    // "COM1" is /dev/ttyS0; a link is judged by the device it names.
    const QString device = PortDevice(entry);
    const QFileInfo info(device);
    const QString resolved = info.exists() ? info.canonicalFilePath() : device;
    const QString name = QFileInfo(resolved).fileName();
    return !name.isEmpty() && TypedWithoutUart(name, sysClassTty);
#else
    Q_UNUSED(entry);
    Q_UNUSED(sysClassTty);
    return false;
#endif
}

QStringList UsbSerialPorts(const QList<SerialPortFacts>& ports) {
    QStringList usb;
    for (const SerialPortFacts& port : ports) {
        if (port.usb) {
            usb << port.device;
        }
    }
    return usb;
}

QStringList UsbSerialPorts() {
    return UsbSerialPorts(SystemSerialPorts());
}

}  // namespace velmora
