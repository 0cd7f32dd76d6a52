#include <gtest/gtest.h>

#include <QApplication>

// Every test binary runs its tests inside a QApplication, so waits, ports and widgets
// have an event loop to work in. ctest sets QT_QPA_PLATFORM=offscreen.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
