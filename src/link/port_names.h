#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// The first four entries of the port chooser, in order.
QStringList StandardPortEntries();

// The device behind a chooser entry: "COM1" to "COM4" are the platform's first four serial
// ports (/dev/ttyS0 to /dev/ttyS3 on Linux); anything else is a device path used as it is.
QString PortDevice(const QString& entry);

// A serial port as the system reports it, with what it knows of the adapter behind it.
struct SerialPortFacts {
    QString device;        // the path to open (the port's name on Windows)
    QString manufacturer;  // empty when the system knows none
    QString description;   // the product, empty when the system knows none
    bool usb = false;      // a USB adapter, not a port on the machine's own board

    bool operator==(const SerialPortFacts&) const = default;
};

// Whether the device behind a chooser entry is there now: its path exists (on Windows, the
// system lists the port). Asks nothing more of the system.
bool PortPresent(const QString& entry);

// Every further serial port the system reports (USB cables and the like), without the four
// standard ones. Asks the system's device database: some milliseconds.
QList<SerialPortFacts> SystemSerialPorts();

// The chooser's entries for every serial port present now: those of "COM1" to "COM4" whose
// device the system reports, then the further ports. On Linux read from the kernel's own
// list of terminals (a few dozen files, where the device database walks thousands), as a
// message that names the ports needs only their names; elsewhere as above.
QStringList PresentPortEntries();

// The same, from a stand-in for /sys/class/tty: every terminal with a device behind it
// (a UART, a USB adapter), without those of the serial core for which no UART answered.
QStringList PresentPortEntries(const QString& sysClassTty);

// The device's short name: the path under /dev ("ttyUSB0", "pts/3"), or the last part of a
// longer path ("/dev/serial/by-id/usb-X" gives "usb-X", "/tmp/phone" gives "phone").
QString ShortPortName(const QString& device);

}  // namespace velmora
