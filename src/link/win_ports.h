#pragma once

#include <QList>

#include "link/port_names.h"

namespace velmora {

// The serial ports Windows reports (HARDWARE\DEVICEMAP\SERIALCOMM, and the Device
// Manager's ports), by name ("COM3"), in the order of their numbers, each with what the
// Device Manager knows of its adapter: maker, friendly name, whether it sits on USB.
QList<SerialPortFacts> WindowsSerialPorts();

}  // namespace velmora
