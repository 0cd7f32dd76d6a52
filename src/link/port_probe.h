#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "link/port_names.h"

namespace velmora {

// Where the kernel describes its terminals, one folder per device name.
inline constexpr char kSysClassTty[] = "/sys/class/tty";

// True when the kernel's folder for the terminal name ("ttyS0") under sysClassTty gives it the
// serial core's type of a port no UART answered for. False where it gives no type at all.
bool TypedWithoutUart(const QString& name, const QString& sysClassTty = kSysClassTty);

// True when the kernel reports the port (a chooser entry such as "COM1", a device path or a
// link to one) as a serial port of unknown type: the driver keeps the name, but no UART answered
// behind it. Such a port opens and takes bytes, and nothing ever comes back. False for every other
// device, and wherever the kernel says nothing (USB adapters, pseudo-terminals, other systems).
bool ReportedWithoutHardware(const QString& entry, const QString& sysClassTty = kSysClassTty);

// The USB serial adapters among the ports, by device path, in their order.
QStringList UsbSerialPorts(const QList<SerialPortFacts>& ports);

// The USB serial adapters present now.
QStringList UsbSerialPorts();

}  // namespace velmora
