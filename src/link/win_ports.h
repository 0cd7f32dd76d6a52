#pragma once

#include <QList>

#include "link/port_names.h"

namespace velmora {

// The serial ports Windows reports (HARDWARE\DEVICEMAP\SERIALCOMM), by name ("COM3"), in
// the order of their numbers.
QList<SerialPortFacts> WindowsSerialPorts();

}  // namespace velmora
