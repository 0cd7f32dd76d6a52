// The port names a Windows user gives, and what the serial control makes of them.
#include <gtest/gtest.h>

#include "link/com.h"
#include "link/port_names.h"

namespace velmora {
namespace {

TEST(WindowsPortNames, EveryFormOfAPortNameOpensThroughTheDevicePrefix) {
    struct Row {
        const char* entry;
        const char* opened;
    };
    // "COM1" to "COM4" are the ports themselves; past COM9 a port opens only with the
    // prefix, which a name that has it already keeps.
    const Row rows[] = {
        {"COM1", "\\\\.\\COM1"},   {"COM4", "\\\\.\\COM4"},          {"COM7", "\\\\.\\COM7"},
        {"COM12", "\\\\.\\COM12"}, {"\\\\.\\COM12", "\\\\.\\COM12"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Win32PortPath(PortDevice(QString::fromLatin1(r.entry))),
                  QString::fromLatin1(r.opened))
            << r.entry;
    }
}

TEST(WindowsPortNames, APortThatIsNotThereIsNamedAsGivenAndSaidNotToExist) {
    for (const char* name : {"COM249", "\\\\.\\COM249"}) {
        Com com;
        com.CommPort(QString::fromLatin1(name));
        ASSERT_TRUE(com.Settings(QStringLiteral("57600,N,8,1")));
        EXPECT_FALSE(com.PortOpen(true)) << name;
        EXPECT_FALSE(com.PortOpen()) << name;
        const QString error = com.OpenError();
        EXPECT_TRUE(error.contains(QString::fromLatin1(name))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String("does not exist"))) << error.toStdString();
        EXPECT_FALSE(com.Lost());
    }
}

}  // namespace
}  // namespace velmora
