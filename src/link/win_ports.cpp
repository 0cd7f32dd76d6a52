#include "link/win_ports.h"

#include <qt_windows.h>

#include <QCollator>
#include <algorithm>

namespace velmora {

namespace {

// Where the serial drivers enter each port they create: value name the device, value
// data the port's name.
constexpr wchar_t kSerialCommKey[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

// Longer than any device or port name a driver writes there.
constexpr DWORD kNameChars = 256;

}  // namespace

QList<SerialPortFacts> WindowsSerialPorts() {
    QList<SerialPortFacts> ports;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSerialCommKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return ports;  // no serial driver has started: no ports
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[kNameChars];
        wchar_t data[kNameChars];
        DWORD nameChars = kNameChars;
        DWORD dataBytes = sizeof(data);
        DWORD type = 0;
        const LSTATUS status = ::RegEnumValueW(key, index, name, &nameChars, nullptr, &type,
                                               reinterpret_cast<BYTE*>(data), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (status != ERROR_SUCCESS || type != REG_SZ) {
            continue;
        }
        const QString port =
            QString::fromWCharArray(data, static_cast<qsizetype>(dataBytes / sizeof(wchar_t)))
                .section(QChar(0), 0, 0)
                .trimmed();
        const bool seen = std::any_of(ports.cbegin(), ports.cend(),
                                      [&](const SerialPortFacts& p) { return p.device == port; });
        if (!port.isEmpty() && !seen) {
            // USB adapters' drivers name their devices so: \Device\VCP0, \Device\USBSER000,
            // \Device\Silabser0; the board's own ports are \Device\Serial0 and on.
            const QString device = QString::fromWCharArray(name, nameChars);
            const bool board = device.startsWith(QStringLiteral("\\Device\\Serial"));
            ports << SerialPortFacts{port, QString(), QString(), !board};
        }
    }
    ::RegCloseKey(key);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(ports.begin(), ports.end(), [&](const SerialPortFacts& a, const SerialPortFacts& b) {
        return numeric.compare(a.device, b.device) < 0;
    });
    return ports;
}

}  // namespace velmora
