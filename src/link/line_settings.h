#pragma once

#include <QString>

namespace velmora {

enum class Parity { None, Even, Odd };

// Line settings as the serial control takes them: "57600,N,8,1".
struct LineSettings {
    qint32 baud = 57600;
    Parity parity = Parity::None;
    int dataBits = 8;  // 5 to 8
    int stopBits = 1;  // 1 or 2
};

// Reads "baud,parity,data,stop"; false for a text it cannot read.
bool ParseLineSettings(const QString& text, LineSettings& out);

}  // namespace velmora
