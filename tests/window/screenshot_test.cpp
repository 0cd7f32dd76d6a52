// Pictures of the window, kept in the build folder for a person to look at: as it opens,
// while scanning with its guidance, in service mode with a contrast text not taken, with a
// USB adapter chosen, and after writes that did not go through.

#include "session/guidance.h"
#include "window/port_chooser.h"
#include "window_fixture.h"

namespace velmora::test {
namespace {

class Screenshot : public WindowTest {
protected:
    // Saves the window as name.png and reads it back: the picture has the window's size and
    // more than one colour, so the controls were drawn, not just the background.
    void Save(const char* name) {
        QImage saved;
        SaveScreenshot(form.get(), QString::fromLatin1(name), saved);
        ASSERT_FALSE(saved.isNull());
        const QRgb background = saved.pixel(0, 0);
        bool drawn = false;
        for (int y = 0; y < saved.height() && !drawn; ++y) {
            for (int x = 0; x < saved.width() && !drawn; ++x) {
                drawn = saved.pixel(x, y) != background;
            }
        }
        EXPECT_TRUE(drawn);
    }

    // The window shown as the service mode leaves it: the contrast's controls on, the port
    // fixed, the start button reading Exit.
    void ShowServiceReady() {
        ASSERT_TRUE(com.PortOpen(true));
        for (Control c : {Control::ContrastText, Control::ContrastSlider,
                          Control::ReadContrastButton, Control::WriteContrastButton}) {
            form->SetEnabled(c, true);
        }
        form->SetEnabled(Control::Combo3, false);
        form->SetStartCaption(QStringLiteral("Exit"));
        form->SetStatusText(QStringLiteral("Service mode ready."));
        ShowActive();
    }
};

TEST_F(Screenshot, OpeningWindow) {
    ShowActive();
    Save("window-open");
}

TEST_F(Screenshot, ScanningWithTheGuidanceToSwitchThePhoneOn) {
    ShowActive();
    form->SetStatusText(QStringLiteral("Scanning..."));
    form->SetStartCaption(QStringLiteral("Stop"));
    form->SetEnabled(Control::Combo3, false);
    form->SetGuidance(QString::fromUtf8(guidance::kSwitchPhoneOn));
    Save("window-scanning");
}

TEST_F(Screenshot, ServiceReadyWithAContrastTextNotTaken) {
    ASSERT_NO_FATAL_FAILURE(ShowServiceReady());
    // "9" is taken and goes to the phone; "99" is out of range and is not.
    form->SetContrastText(QStringLiteral("9"));
    form->SetContrastText(QStringLiteral("99"));
    ASSERT_EQ(form->SliderValue(), 9);
    form->MarkContrastText(true);
    form->SetGuidance(guidance::NotTaken(9));
    Save("window-not-taken");
}

TEST_F(Screenshot, AUsbAdapterChosen) {
    auto* chooser = Find<PortChooser>("Combo3");
    ASSERT_NE(chooser, nullptr);
    chooser->setSystemPortSource([] {
        return QList<SerialPortFacts>{{QStringLiteral("/dev/ttyUSB0"), {}, {}, true}};
    });
    chooser->refreshPorts();
    chooser->setCurrentIndex(chooser->entries().indexOf(QStringLiteral("/dev/ttyUSB0")));
    ASSERT_EQ(chooser->shownText(), QStringLiteral("ttyUSB0"));
    ShowActive();
    Save("window-usb-adapter");
}

// The ready window after writes of 42 that did not go through as asked: the status text
// stays, and the guidance says what the phone holds.
TEST_F(Screenshot, ServiceReadyAfterWritesThatDidNotGoThrough) {
    ASSERT_NO_FATAL_FAILURE(ShowServiceReady());
    form->SetContrastText(QStringLiteral("42"));
    form->SetGuidance(guidance::NothingStored());
    Save("window-nothing-stored");
    form->SetGuidance(guidance::NotStoredHolds(42, 32));
    Save("window-commit-not-stored");
}

}  // namespace
}  // namespace velmora::test
