#include "link/win_ports.h"

#include <qt_windows.h>
#include <setupapi.h>

#include <QCollator>
#include <QMap>
#include <algorithm>

namespace velmora {

namespace {

// Where the serial drivers enter each port they create: value name the device, value
// data the port's name.
constexpr wchar_t kSerialCommKey[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

// The device class "Ports (COM & LPT)" of the Device Manager.
constexpr GUID kPortsClass = {
    0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// Longer than any name or property a driver writes for a port.
constexpr DWORD kTextChars = 512;

// What the Device Manager knows of the adapter behind a port.
struct Adapter {
    QString manufacturer;
    QString description;
    bool usb = false;
};

QString TextOf(const wchar_t* text, DWORD bytes) {
    // The text ends at its first NUL: REG_MULTI_SZ holds several, the first one counts.
    const QString all =
        QString::fromWCharArray(text, static_cast<qsizetype>(bytes / sizeof(wchar_t)));
    return all.section(QChar(0), 0, 0).trimmed();
}

QString Property(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
    wchar_t text[kTextChars];
    DWORD bytes = 0;
    if (!::SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr,
                                             reinterpret_cast<BYTE*>(text), sizeof(text), &bytes)) {
        return {};
    }
    return TextOf(text, bytes);
}

QString PortNameOf(HDEVINFO set, SP_DEVINFO_DATA& device) {
    HKEY key = ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) {
        return {};
    }
    wchar_t text[kTextChars];
    DWORD bytes = sizeof(text);
    DWORD type = 0;
    const LSTATUS status =
        ::RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
    ::RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? TextOf(text, bytes) : QString();
}

// The adapters of the ports present now, by port name. The friendly name is the one the
// Device Manager shows ("USB-SERIAL CH340 (COM3)"), without the port it ends with.
QMap<QString, Adapter> AdaptersByPort() {
    QMap<QString, Adapter> adapters;
    HDEVINFO set = ::SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) {
        return adapters;
    }
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    for (DWORD index = 0; ::SetupDiEnumDeviceInfo(set, index, &device); ++index) {
        const QString port = PortNameOf(set, device);
        if (port.isEmpty()) {
            continue;
        }
        Adapter adapter;
        adapter.manufacturer = Property(set, device, SPDRP_MFG);
        adapter.description = Property(set, device, SPDRP_FRIENDLYNAME);
        const QString suffix = QStringLiteral(" (%1)").arg(port);
        if (adapter.description.endsWith(suffix)) {
            adapter.description.chop(suffix.size());
        }
        if (adapter.description.isEmpty()) {
            adapter.description = Property(set, device, SPDRP_DEVICEDESC);
        }
        // FTDI's driver puts its ports under a bus of its own.
        const QString bus = Property(set, device, SPDRP_ENUMERATOR_NAME);
        adapter.usb = bus.compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0 ||
                      bus.compare(QLatin1String("FTDIBUS"), Qt::CaseInsensitive) == 0;
        adapters.insert(port, adapter);
    }
    ::SetupDiDestroyDeviceInfoList(set);
    return adapters;
}

// The port names the serial drivers have entered, each once.
QStringList SerialCommPorts() {
    QStringList ports;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSerialCommKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return ports;  // no serial driver has started: no ports
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[kTextChars];
        wchar_t data[kTextChars];
        DWORD nameChars = kTextChars;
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
        const QString port = TextOf(data, dataBytes);
        if (!port.isEmpty() && !ports.contains(port)) {
            ports << port;
        }
    }
    ::RegCloseKey(key);
    return ports;
}

}  // namespace

QList<SerialPortFacts> WindowsSerialPorts() {
    const QMap<QString, Adapter> adapters = AdaptersByPort();
    QStringList names = SerialCommPorts();
    for (const QString& port : adapters.keys()) {
        if (!names.contains(port)) {
            names << port;
        }
    }
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(names.begin(), names.end(),
              [&](const QString& a, const QString& b) { return numeric.compare(a, b) < 0; });
    QList<SerialPortFacts> ports;
    for (const QString& port : names) {
        const Adapter adapter = adapters.value(port);
        ports << SerialPortFacts{port, adapter.manufacturer, adapter.description, adapter.usb};
    }
    return ports;
}

}  // namespace velmora
