#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>

namespace {

// A run that hides a face from fontconfig (VELMORA_HIDDEN_FACE names it), to see the window
// in the face that stands in for it, is only worth its name if the face is gone.
class HiddenFaceIsGone : public ::testing::Environment {
public:
    void SetUp() override {
        const QString hidden = qEnvironmentVariable("VELMORA_HIDDEN_FACE");
        if (!hidden.isEmpty()) {
            ASSERT_FALSE(QFontDatabase::hasFamily(hidden))
                << hidden.toStdString() << " is still offered; FONTCONFIG_FILE is \""
                << qEnvironmentVariable("FONTCONFIG_FILE").toStdString() << '"';
        }
    }
};

}  // namespace

// Every test binary runs its tests inside a QApplication, so waits, ports and widgets
// have an event loop to work in. ctest sets QT_QPA_PLATFORM=offscreen.
// The tests read the program's English texts, so they run in the C locale whatever the
// developer's own is; a test of another language sets it for the program it starts.
int main(int argc, char** argv) {
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LANGUAGE");
    qunsetenv("LC_MESSAGES");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new HiddenFaceIsGone);
    return RUN_ALL_TESTS();
}
