// The port chooser: its entries, the system's further ports, and a device given by hand.

#include <QSignalSpy>

#include "link/port_names.h"
#include "window/port_chooser.h"
#include "window_fixture.h"

namespace velmora::test {
namespace {

const QStringList kStandard = {QStringLiteral("COM1"), QStringLiteral("COM2"),
                               QStringLiteral("COM3"), QStringLiteral("COM4")};

TEST(PortChooser, ListsTheFourStandardPortsFirstThenTheSystemsOwn) {
    PortChooser chooser;
    EXPECT_EQ(chooser.entries(), kStandard + SystemSerialPorts());
    EXPECT_FALSE(chooser.isEditable());
}

class PortChooserReRead : public ::testing::Test {
protected:
    void SetUp() override {
        chooser.setSystemPortSource([this] { return system; });
        chooser.refreshPorts();
    }

    PortChooser chooser;
    QStringList system = {QStringLiteral("/dev/ttyUSB0")};
};

TEST_F(PortChooserReRead, KeepsHandGivenDevicesLastAndTheSelectionOnItsEntry) {
    ASSERT_EQ(chooser.entries(), kStandard + system);
    const int pty = chooser.addPinnedEntry(QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(pty, 5);
    chooser.setCurrentIndex(pty);
    QSignalSpy moved(&chooser, &PortChooser::selectionMoved);
    QSignalSpy activated(&chooser, &QComboBox::activated);

    system = QStringList{QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyUSB0"),
                         QStringLiteral("/dev/ttyUSB1")};
    chooser.refreshPorts();
    EXPECT_EQ(chooser.entries(), kStandard + system + QStringList{QStringLiteral("/dev/pts/7")});
    EXPECT_EQ(chooser.currentText(), QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(moved.count(), 1);
    // A re-read is no choice of the user's.
    EXPECT_EQ(activated.count(), 0);
}

TEST_F(PortChooserReRead, ASelectedPortThatWentAwayStaysUntilAnotherIsChosen) {
    chooser.setCurrentIndex(4);  // /dev/ttyUSB0
    system.clear();
    chooser.refreshPorts();
    EXPECT_EQ(chooser.entries(), kStandard + QStringList{QStringLiteral("/dev/ttyUSB0")});
    EXPECT_EQ(chooser.currentIndex(), 4);

    chooser.setCurrentIndex(1);
    chooser.refreshPorts();
    EXPECT_EQ(chooser.entries(), kStandard);
    EXPECT_EQ(chooser.currentText(), QStringLiteral("COM2"));
}

TEST_F(PortChooserReRead, SelectionStayingInPlaceRaisesNothing) {
    chooser.setCurrentIndex(2);
    QSignalSpy moved(&chooser, &PortChooser::selectionMoved);
    system << QStringLiteral("/dev/ttyUSB1");
    chooser.refreshPorts();
    EXPECT_EQ(chooser.currentText(), QStringLiteral("COM3"));
    EXPECT_EQ(moved.count(), 0);
}

TEST_F(PortChooserReRead, OpeningTheListReadsThePortsAgain) {
    system << QStringLiteral("/dev/ttyUSB1");
    chooser.show();
    chooser.showPopup();
    EXPECT_EQ(chooser.entries(), kStandard + system);
    chooser.hidePopup();
}

TEST_F(PortChooserReRead, AnEntryAlreadyListedIsNotAddedTwice) {
    EXPECT_EQ(chooser.addPinnedEntry(QStringLiteral("COM3")), 2);
    EXPECT_EQ(chooser.addPinnedEntry(QStringLiteral("/dev/ttyUSB0")), 4);
    EXPECT_EQ(chooser.entries(), kStandard + system);
}

TEST_F(WindowTest, GivenDeviceIsAddedSelectedAndBecomesThePortNumber) {
    const QString device = QStringLiteral("/tmp/velmora-phone");
    form->addAndSelectPort(device);
    const std::int16_t number = session->PortNumber();
    EXPECT_EQ(form->SelectedPort() + 1, number);
    EXPECT_EQ(form->PortEntry(number - 1), device);
    EXPECT_EQ(form->portChooser().entries().last(), device);
    EXPECT_EQ(PortDevice(form->PortEntry(number - 1)), device);
}

TEST_F(WindowTest, GivenStandardNameSelectsItsEntry) {
    form->addAndSelectPort(QStringLiteral("COM3"));
    EXPECT_EQ(session->PortNumber(), 3);
    EXPECT_EQ(form->portChooser().entries().count(QStringLiteral("COM3")), 1);
}

TEST_F(WindowTest, PortNumberFollowsTheGivenDeviceWhenNewPortsAppearBeforeIt) {
    QStringList system;
    form->portChooser().setSystemPortSource([&system] { return system; });
    form->portChooser().refreshPorts();
    form->addAndSelectPort(QStringLiteral("/dev/pts/3"));
    ASSERT_EQ(session->PortNumber(), 5);

    system << QStringLiteral("/dev/ttyUSB0") << QStringLiteral("/dev/ttyUSB1");
    form->portChooser().refreshPorts();
    EXPECT_EQ(session->PortNumber(), 7);
    EXPECT_EQ(form->PortEntry(session->PortNumber() - 1), QStringLiteral("/dev/pts/3"));
}

}  // namespace
}  // namespace velmora::test
