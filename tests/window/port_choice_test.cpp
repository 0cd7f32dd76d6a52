// The port chooser: its entries and how they read, the system's further ports, and a device
// given by hand.

#include <QAbstractItemView>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QSignalSpy>

#include "link/port_names.h"
#include "window/classic_font.h"
#include "window/port_chooser.h"
#include "window/port_labels.h"
#include "window_fixture.h"

namespace velmora::test {
namespace {

// Drives the chooser at three depths: the label function alone over a table of cases, a bare
// chooser over a faked port list, and the whole window with its session. Tests swap in a source
// function for the machine's ports, change what it returns, and then cause a re-read, since the
// chooser keeps its old entries until one happens. Entries are expected in a fixed order: the four
// standard names at indexes 0 to 3, the system's ports from 4, hand-given devices last. The index
// checks below rest on that order, and the session's port number is the index plus one.
const QStringList kStandard = {QStringLiteral("COM1"), QStringLiteral("COM2"),
                               QStringLiteral("COM3"), QStringLiteral("COM4")};

SerialPortFacts Usb(const char* device, const char* maker = "", const char* product = "") {
    return SerialPortFacts{QString::fromUtf8(device), QString::fromUtf8(maker),
                           QString::fromUtf8(product), true};
}

// Reduces facts to their paths in the same order, so a faked system list can be appended to
// kStandard and compared with entries().
QStringList Devices(const QList<SerialPortFacts>& ports) {
    QStringList devices;
    for (const SerialPortFacts& port : ports) {
        devices << port.device;
    }
    return devices;
}

// Holds plain UTF-8 literals, because the expected list texts contain a dash outside ASCII; the
// test therefore converts them with fromUtf8, not fromLatin1.
struct LabelCase {
    const char* name;
    const char* device;
    const char* manufacturer;
    const char* description;
    const char* shortName;
    const char* listText;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LabelCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.name;
}

class PortLabelsFor : public ::testing::TestWithParam<LabelCase> {};

TEST_P(PortLabelsFor, ShortNameInTheBoxWholePathAndAdapterInTheListWholePathInTheTip) {
    const LabelCase& c = GetParam();
    const PortLabels labels =
        LabelsFor(QString::fromUtf8(c.device), QString::fromUtf8(c.manufacturer),
                  QString::fromUtf8(c.description));
    EXPECT_EQ(labels.shortName, QString::fromUtf8(c.shortName));
    EXPECT_EQ(labels.listText, QString::fromUtf8(c.listText));
    EXPECT_EQ(labels.toolTip, QString::fromUtf8(c.device));
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and without spaces or punctuation. The cases fix the joining rules: a product already starting
// with its maker does not get it twice ("FTDI" with "FTDI FT232R USB UART"), a maker of blanks
// counts as none, and runs of spaces shrink to one (" USB  Serial " reads "USB Serial").
INSTANTIATE_TEST_SUITE_P(
    Devices, PortLabelsFor,
    ::testing::Values(
        LabelCase{"UsbAdapterWithMakerAndProduct", "/dev/ttyUSB0", "QinHeng Electronics",
                  "CH340 serial converter", "ttyUSB0",
                  "/dev/ttyUSB0 — QinHeng Electronics CH340 serial converter"},
        LabelCase{"ProductThatNamesItsMaker", "/dev/ttyUSB1", "FTDI", "FTDI FT232R USB UART",
                  "ttyUSB1", "/dev/ttyUSB1 — FTDI FT232R USB UART"},
        LabelCase{"MakerOnly", "/dev/ttyACM0", "Arduino (www.arduino.cc)", "", "ttyACM0",
                  "/dev/ttyACM0 — Arduino (www.arduino.cc)"},
        LabelCase{"ProductOnlyWithStraySpaces", "/dev/ttyACM1", "  ", " USB  Serial ", "ttyACM1",
                  "/dev/ttyACM1 — USB Serial"},
        LabelCase{"NothingKnown", "/dev/ttyS4", "", "", "ttyS4", "/dev/ttyS4"},
        LabelCase{"PseudoTerminalKeepsItsFolder", "/dev/pts/3", "", "", "pts/3", "/dev/pts/3"},
        LabelCase{"LinkDeepUnderDevByItsLastPart", "/dev/serial/by-id/usb-1a86_USB_Serial-if00", "",
                  "", "usb-1a86_USB_Serial-if00", "/dev/serial/by-id/usb-1a86_USB_Serial-if00"},
        LabelCase{"PathOutsideDevByItsFileName", "/tmp/velmora-phone", "", "", "velmora-phone",
                  "/tmp/velmora-phone"},
        LabelCase{"WindowsPortName", "COM7", "wch.cn", "USB-SERIAL CH340", "COM7",
                  "COM7 — wch.cn USB-SERIAL CH340"}),
    [](const auto& info) { return std::string(info.param.name); });

class PortChooserReRead : public ::testing::Test {
protected:
    void SetUp() override {
        // The source reads the member anew at each call, so a test that assigns to system sees no
        // change in the chooser until the next re-read.
        chooser.setSystemPortSource([this] { return system; });
        chooser.refreshPorts();
    }

    PortChooser chooser;
    QList<SerialPortFacts> system = {Usb("/dev/ttyUSB0", "QinHeng Electronics", "CH340 serial")};
};

TEST(PortChooser, ListsOnlyTheFourStandardPortsUntilTheSystemIsAsked) {
    // Counts calls to the source, showing that neither building the chooser nor reading its
    // entries asks the system.
    int asked = 0;
    PortChooser chooser;
    chooser.setSystemPortSource([&asked] {
        ++asked;
        return QList<SerialPortFacts>{Usb("/dev/ttyUSB0")};
    });
    EXPECT_EQ(chooser.entries(), kStandard);
    EXPECT_FALSE(chooser.isEditable());
    EXPECT_EQ(asked, 0);
    chooser.refreshPorts();
    EXPECT_EQ(chooser.entries(), kStandard + QStringList{QStringLiteral("/dev/ttyUSB0")});
}

TEST(PortChooser, ReadsTheSystemsOwnPortsAfterTheStandardOnes) {
    PortChooser chooser;
    chooser.refreshPorts();
    // The expected list is taken from the machine running the test, so the check also holds where
    // no serial port exists.
    EXPECT_EQ(chooser.entries(), kStandard + Devices(SystemSerialPorts()));
}

TEST_F(PortChooserReRead, StandardEntriesReadAsTheyAlwaysHaveAndTipTheirDevice) {
    for (int i = 0; i < kStandard.size(); ++i) {
        const PortLabels labels = chooser.labels(i);
        EXPECT_EQ(labels.shortName, kStandard[i]);
        EXPECT_EQ(labels.listText, kStandard[i]);
        // The tip is the device that PortDevice maps the name to, not the COM name itself.
        EXPECT_EQ(labels.toolTip, PortDevice(kStandard[i]));
    }
}

TEST_F(PortChooserReRead, OpenListShowsTheAdapterAndTheBoxTipsTheWholePath) {
    ASSERT_EQ(chooser.entries(), kStandard + Devices(system));
    // Row 4 is the first one after the four standard entries, so it holds the single faked
    // adapter.
    const QModelIndex usb = chooser.model()->index(4, 0);
    EXPECT_EQ(usb.data(Qt::DisplayRole).toString(),
              QStringLiteral("/dev/ttyUSB0 — QinHeng Electronics CH340 serial"));
    EXPECT_EQ(usb.data(Qt::ToolTipRole).toString(), QStringLiteral("/dev/ttyUSB0"));

    chooser.setCurrentIndex(4);
    EXPECT_EQ(chooser.toolTip(), QStringLiteral("/dev/ttyUSB0"));
    chooser.setCurrentIndex(0);
    EXPECT_EQ(chooser.toolTip(), PortDevice(QStringLiteral("COM1")));
}

// What the closed box draws, at the chooser's size and in its font.
QImage Picture(QComboBox& box) {
    // Both boxes get one fixed size, since pictures of different sizes would never compare equal.
    box.resize(57, 21);
    // A box that was never shown has not been polished yet; this lets the style settle its font
    // and palette before drawing.
    box.ensurePolished();
    QImage image(box.size(), QImage::Format_ARGB32);
    box.render(&image);
    return image;
}

TEST_F(PortChooserReRead, ClosedBoxDrawsTheShortNameOnly) {
    chooser.setCurrentIndex(4);
    const QImage shown = Picture(chooser);
    // In the font the chooser draws it with at its size, made smaller where the name is long.
    QComboBox plain;
    // Copies the font the chooser really draws with, so that only the text can make the two
    // pictures differ.
    plain.setFont(chooser.shownFont());
    plain.addItem(QStringLiteral("ttyUSB0"));
    EXPECT_EQ(shown, Picture(plain));

    // Control for the comparison above: the same box with the full list text must give another
    // picture, or equality would prove nothing.
    QComboBox whole;
    whole.setFont(chooser.shownFont());
    whole.addItem(chooser.itemText(4));
    EXPECT_NE(shown, Picture(whole)) << "the test tells the two texts apart";
}

TEST_F(PortChooserReRead, KeepsHandGivenDevicesLastAndTheSelectionOnItsEntry) {
    const int pty = chooser.addPinnedEntry(QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(pty, 5);
    EXPECT_EQ(chooser.labels(pty), LabelsFor(QStringLiteral("/dev/pts/7")));
    chooser.setCurrentIndex(pty);
    // The spies start after the selection was set, so they count only what the re-read raises.
    QSignalSpy moved(&chooser, &PortChooser::selectionMoved);
    QSignalSpy activated(&chooser, &QComboBox::activated);

    // Three system ports replace one, so the hand-given device moves from index 5 to 7. The
    // selection must follow the entry, not the number, and report the move once.
    system = {Usb("/dev/ttyACM0"), Usb("/dev/ttyUSB0"), Usb("/dev/ttyUSB1")};
    chooser.refreshPorts();
    EXPECT_EQ(chooser.entries(),
              kStandard + Devices(system) + QStringList{QStringLiteral("/dev/pts/7")});
    EXPECT_EQ(chooser.entry(chooser.currentIndex()), QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(moved.count(), 1);
    // A re-read is no choice of the user's.
    EXPECT_EQ(activated.count(), 0);
}

// The path is unchanged, so entries() would look the same before and after; only the labels show
// whether the facts were replaced.
TEST_F(PortChooserReRead, AnAdapterSeenAnewAtTheSamePathIsDescribedAnew) {
    system = {Usb("/dev/ttyUSB0", "FTDI", "FT232R USB UART")};
    chooser.refreshPorts();
    EXPECT_EQ(chooser.labels(4).listText, QStringLiteral("/dev/ttyUSB0 — FTDI FT232R USB UART"));
}

TEST_F(PortChooserReRead, ASelectedPortThatWentAwayStaysUntilAnotherIsChosen) {
    chooser.setCurrentIndex(4);  // /dev/ttyUSB0
    const PortLabels before = chooser.labels(4);
    system.clear();
    chooser.refreshPorts();
    EXPECT_EQ(chooser.entries(), kStandard + QStringList{QStringLiteral("/dev/ttyUSB0")});
    EXPECT_EQ(chooser.currentIndex(), 4);
    EXPECT_EQ(chooser.labels(4), before);

    // Once COM2 is selected, nothing holds the vanished port any longer, and the next re-read
    // drops it.
    chooser.setCurrentIndex(1);
    chooser.refreshPorts();
    EXPECT_EQ(chooser.entries(), kStandard);
    EXPECT_EQ(chooser.entry(chooser.currentIndex()), QStringLiteral("COM2"));
}

TEST_F(PortChooserReRead, SelectionStayingInPlaceRaisesNothing) {
    chooser.setCurrentIndex(2);
    QSignalSpy moved(&chooser, &PortChooser::selectionMoved);
    // The new port joins at index 5, behind the selected index 2, so the selection has no move to
    // report.
    system << Usb("/dev/ttyUSB1");
    chooser.refreshPorts();
    EXPECT_EQ(chooser.entry(chooser.currentIndex()), QStringLiteral("COM3"));
    EXPECT_EQ(moved.count(), 0);
}

TEST_F(PortChooserReRead, OpeningTheListReadsThePortsAgainAndFitsItsWidestText) {
    system << Usb("/dev/ttyUSB1", "Prolific Technology, Inc.", "PL2303 Serial Port / Mobile Phone");
    chooser.show();
    // No refreshPorts() call comes before this: the new adapter can only be listed if opening the
    // popup re-reads the ports.
    chooser.showPopup();
    EXPECT_EQ(chooser.entries(), kStandard + Devices(system));
    EXPECT_GE(chooser.view()->width(),
              chooser.view()->fontMetrics().horizontalAdvance(chooser.itemText(5)));
    chooser.hidePopup();
}

TEST_F(PortChooserReRead, AnEntryAlreadyListedIsNotAddedTwice) {
    // An entry already present is answered with its existing index, whether it is a standard name
    // (COM3 at 2) or a system port (4).
    EXPECT_EQ(chooser.addPinnedEntry(QStringLiteral("COM3")), 2);
    EXPECT_EQ(chooser.addPinnedEntry(QStringLiteral("/dev/ttyUSB0")), 4);
    EXPECT_EQ(chooser.entries(), kStandard + Devices(system));
}

TEST_F(WindowTest, FurtherPortsAreReadOnlyWhenTheUserGoesToThem) {
    // This local hides the fixture's list of the same name, which records messages.
    int asked = 0;
    form->portChooser().setSystemPortSource([&asked] {
        ++asked;
        return QList<SerialPortFacts>{Usb("/dev/ttyUSB0")};
    });
    form->addAndSelectPort(QStringLiteral("/dev/pts/3"));
    // The hand-given device sits at index 4, right after the standard ports, hence number 5.
    ASSERT_EQ(form->session().PortNumber(), 5);

    // Opening and painting the window asks the system nothing.
    ShowActive();
    form->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(form->portChooser().entries(), kStandard + QStringList{"/dev/pts/3"});

    // A key that moves the closed box's selection reads them first.
    form->portChooser().setFocus();
    QTest::keyClick(&form->portChooser(), Qt::Key_Up);
    EXPECT_EQ(asked, 1);
    const QStringList further = {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/pts/3")};
    EXPECT_EQ(form->portChooser().entries(), kStandard + further);
    // The key went up from the hand-given device, which had moved down one place.
    EXPECT_EQ(form->PortEntry(form->SelectedPort()), QStringLiteral("/dev/ttyUSB0"));
    // The number is 5 again but means another port: the re-read pushed the hand-given device to
    // index 5, and the key then moved up to the adapter at 4.
    EXPECT_EQ(form->session().PortNumber(), 5);
}

TEST_F(WindowTest, GivenDeviceIsAddedSelectedAndBecomesThePortNumber) {
    const QString device = QStringLiteral("/tmp/velmora-phone");
    form->addAndSelectPort(device);
    // Port numbers count from one and entries from zero, hence the plus and minus one in the
    // checks below.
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
    QList<SerialPortFacts> system;
    // The empty source, read before the device is added, keeps the real machine's ports out, so
    // the numbers below are the same everywhere.
    form->portChooser().setSystemPortSource([&system] { return system; });
    form->portChooser().refreshPorts();
    form->addAndSelectPort(QStringLiteral("/dev/pts/3"));
    ASSERT_EQ(session->PortNumber(), 5);

    system << Usb("/dev/ttyUSB0") << Usb("/dev/ttyUSB1");
    form->portChooser().refreshPorts();
    // Two adapters enter at indexes 4 and 5, the device moves to 6, and its number goes from 5 to
    // 7 without a new choice.
    EXPECT_EQ(session->PortNumber(), 7);
    EXPECT_EQ(form->PortEntry(session->PortNumber() - 1), QStringLiteral("/dev/pts/3"));
}

// In the window, the closed box shows each port's short name whole, in a readable font, or
// where even the narrowest font is too wide for a long name, cut short with an ellipsis.
TEST_F(WindowTest, PortChooserShowsEveryShortNameWhole) {
    struct Port {
        const char* device;
        bool mayBeCut;  // long and of wide letters: too wide for the box in some faces
    };
    const Port ports[] = {{"/dev/ttyS4", false},  {"/dev/ttyUSB0", false}, {"/dev/ttyACM0", false},
                          {"/dev/rfcomm0", true}, {"/dev/ttyUSB11", true}, {"/dev/pts/17", false}};
    auto* chooser = Find<PortChooser>("Combo3");
    ASSERT_NE(chooser, nullptr);
    chooser->setSystemPortSource([&ports] {
        QList<SerialPortFacts> system;
        for (const Port& port : ports) {
            system << Usb(port.device);
        }
        return system;
    });
    chooser->refreshPorts();
    for (const QString& standard : kStandard) {
        chooser->setCurrentIndex(chooser->entries().indexOf(standard));
        EXPECT_EQ(chooser->shownText(), standard);
    }
    for (const Port& port : ports) {
        const int position = chooser->entries().indexOf(QString::fromLatin1(port.device));
        ASSERT_GE(position, 0) << port.device;
        chooser->setCurrentIndex(position);
        const QString shown = chooser->shownText();
        const QFont font = chooser->shownFont();
        // The text is measured in the font actually used, so a name that fits only after shrinking
        // passes, while one running past the box fails.
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(shown), TextRoom(chooser)) << port.device;
        EXPECT_GE(QFontInfo(font).pixelSize(), kSmallestReadablePixels) << port.device;
        const QString name = chooser->labels(position).shortName;
        // mayBeCut permits a cut but does not demand one: where the face is narrow enough, the
        // whole name is accepted too.
        if (!port.mayBeCut || shown == name) {
            EXPECT_EQ(shown, name) << port.device;
        } else {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // chopped(1) takes off the ellipsis; what remains must be the start of the name, as
            // "rfcom" is of "rfcomm0".
            EXPECT_TRUE(name.startsWith(shown.chopped(1))) << shown.toStdString();
            // With the name cut, the tip must still give the full path.
            EXPECT_EQ(chooser->toolTip(), QString::fromLatin1(port.device));
        }
    }
}

}  // namespace
}  // namespace velmora::test
