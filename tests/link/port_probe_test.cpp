// What the kernel says of a serial port, from a stand-in for its device folder.

#include "link/port_probe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace velmora::test {
namespace {

class PortProbe : public ::testing::Test {
protected:
    // A terminal's folder, with a type file holding text unless text is null.
    void AddTerminal(const QString& name, const char* type) {
        ASSERT_TRUE(QDir(sys.path()).mkpath(name));
        if (type != nullptr) {
            QFile file(QDir(sys.path()).filePath(name + QStringLiteral("/type")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(type);
        }
    }

    QTemporaryDir sys;
};

TEST_F(PortProbe, SerialPortOfUnknownTypeHasNoHardwareBehindIt) {
    AddTerminal(QStringLiteral("ttyS0"), "4\n");      // a 16550A
    AddTerminal(QStringLiteral("ttyS1"), "0\n");      // no UART found
    AddTerminal(QStringLiteral("ttyUSB0"), nullptr);  // not a port of the serial core
    const struct {
        const char* entry;
        bool absent;
    } cases[] = {
        {"/dev/ttyS0", false},   {"/dev/ttyS1", true},  {"COM2", true},        {"COM1", false},
        {"/dev/ttyUSB0", false}, {"/dev/ttyS9", false}, {"/dev/pts/3", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReportedWithoutHardware(QString::fromLatin1(c.entry), sys.path()), c.absent)
            << c.entry;
    }
}

TEST_F(PortProbe, ALinkIsJudgedByTheDeviceItNames) {
    AddTerminal(QStringLiteral("ttyS1"), "0\n");
    QTemporaryDir dev;
    const QString target = QDir(dev.path()).filePath(QStringLiteral("ttyS1"));
    QFile device(target);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    const QString link = QDir(dev.path()).filePath(QStringLiteral("phone-cable"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_TRUE(ReportedWithoutHardware(link, sys.path()));
}

TEST_F(PortProbe, PortsPresentAreTheTerminalsWithADeviceBehindThem) {
    // name, type file (null: none), a device behind it
    const struct {
        const char* name;
        const char* type;
        bool device;
    } terminals[] = {
        {"tty0", nullptr, false},    // a virtual console
        {"ptmx", nullptr, false},    // the pseudo-terminals' master
        {"ttyS0", "4\n", true},      // a 16550A: COM1
        {"ttyS1", "0\n", true},      // no UART answered
        {"ttyS5", "4\n", true},      // a UART beyond the four standard ports
        {"ttyUSB0", nullptr, true},  // a USB adapter, not of the serial core
        {"ttyACM0", nullptr, true},
    };
    for (const auto& t : terminals) {
        AddTerminal(QString::fromLatin1(t.name), t.type);
        if (t.device) {
            ASSERT_TRUE(QDir(sys.path()).mkpath(QString::fromLatin1(t.name) + "/device"));
        }
    }
    EXPECT_EQ(PresentPortEntries(sys.path()),
              (QStringList{"COM1", "/dev/ttyACM0", "/dev/ttyS5", "/dev/ttyUSB0"}));
    EXPECT_TRUE(PresentPortEntries(QDir(sys.path()).filePath("missing")).isEmpty());
}

TEST(UsbSerialPorts, KeepsTheUsbAdaptersInTheirOrder) {
    const QList<SerialPortFacts> ports = {
        {QStringLiteral("/dev/ttyS4"), {}, {}, false},
        {QStringLiteral("/dev/ttyUSB1"), QStringLiteral("FTDI"), {}, true},
        {QStringLiteral("/dev/ttyACM0"), {}, QStringLiteral("USB Serial"), true},
    };
    EXPECT_EQ(UsbSerialPorts(ports),
              QStringList({QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/ttyACM0")}));
    EXPECT_TRUE(UsbSerialPorts({}).isEmpty());
}

}  // namespace
}  // namespace velmora::test
