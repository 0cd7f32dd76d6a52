#include "link/port_names.h"

#include <QSerialPortInfo>

namespace velmora {

namespace {

constexpr int kStandardPorts = 4;

#ifdef Q_OS_WIN
QString StandardDevice(int index) {
    return QStringLiteral("COM%1").arg(index + 1);
}
#else
QString StandardDevice(int index) {
    return QStringLiteral("/dev/ttyS%1").arg(index);
}
#endif

}  // namespace

QStringList StandardPortEntries() {
    QStringList entries;
    for (int i = 0; i < kStandardPorts; ++i) {
        entries << QStringLiteral("COM%1").arg(i + 1);
    }
    return entries;
}

QString PortDevice(const QString& entry) {
    const int index = StandardPortEntries().indexOf(entry);
    return index >= 0 ? StandardDevice(index) : entry;
}

QStringList SystemSerialPorts() {
    QStringList standard;
    for (int i = 0; i < kStandardPorts; ++i) {
        standard << StandardDevice(i);
    }
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        const QString name = info.portName();
#else
        const QString name = info.systemLocation();
#endif
        if (!standard.contains(name) && !ports.contains(name)) {
            ports << name;
        }
    }
    return ports;
}

}  // namespace velmora
