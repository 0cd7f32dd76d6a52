#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The first four entries of the port chooser, in order.
QStringList StandardPortEntries();

// The device behind a chooser entry: "COM1" to "COM4" are the platform's first four serial
// ports (/dev/ttyS0 to /dev/ttyS3 on Linux); anything else is a device path used as it is.
QString PortDevice(const QString& entry);

// Every further serial port the system reports (USB cables and the like), as the names to
// show in the chooser, without the four standard ones.
QStringList SystemSerialPorts();

}  // namespace velmora
