// The velmora-phone program itself, started as a child process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "line_driver.h"
#include "link/frame.h"
#include "link/requests.h"
#include "loader_image.h"
#include "phone_core.h"
#include "support/trace_or_fail.h"

namespace velmora::phone {
namespace {

using test::Hex;
using test::LineDriver;
using test::ReadTraceOrFail;
using test::TraceKind;

constexpr int kStartMs = 5000;
constexpr int kEndMs = 5000;

QString PhoneProgram() {
    QString dir = qEnvironmentVariable("VELMORA_BUILD_DIR");
    if (dir.isEmpty()) {
        // Run by hand from the build folder's tests/phone.
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../..");
    }
    return QDir(dir).filePath(QStringLiteral("velmora-phone"));
}

// The phone as a child process, ended when the test ends, however it ends.
class PhoneProcess {
public:
    // terminate() sends SIGTERM, on which the phone ends in order and removes its link; kill()
    // follows if it has not gone within five seconds. The second wait collects the killed process
    // before QProcess is destroyed.
    ~PhoneProcess() {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(kEndMs)) {
                process.kill();
                process.waitForFinished(kEndMs);
            }
        }
    }

    // Starts it and reads the device path from the first line of its output.
    ::testing::AssertionResult Start(const QStringList& arguments) {
        process.start(PhoneProgram(), arguments);
        if (!process.waitForStarted(kStartMs)) {
            return ::testing::AssertionFailure() << "cannot start " << PhoneProgram().toStdString()
                                                 << ": " << process.errorString().toStdString();
        }
        // Output can arrive in pieces, so it waits until a whole line is there; a phone that fails
        // before printing one ends the wait, and its stderr goes into the message.
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(kStartMs)) {
                return ::testing::AssertionFailure()
                       << "no device path on stdout; stderr: "
                       << process.readAllStandardError().toStdString();
            }
        }
        device = QString::fromLocal8Bit(process.readLine()).trimmed();
        return ::testing::AssertionSuccess();
    }

    // Waits for the end; true when it ended by itself with exit code 0.
    bool EndsCleanly() {
        // Ask this once: waitForFinished returns false for a process already known to have
        // finished. The exit status is checked too, because the exit code means nothing after a
        // crash.
        return process.waitForFinished(kEndMs) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QProcess process;
    QString device;
};

class PhoneProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

// The program's side of a whole session against the phone: boot, info, speed, the read
// of block 5007, a live value, the write of the block with a new first byte, quit. The
// saved store holds the new byte and the other 44 as they were.
TEST_F(PhoneProgramTest, WholeSessionWritesTheNewContrastIntoTheSavedStore) {
    PhoneProcess phone;
    ASSERT_TRUE(phone.Start(
        {"--trace", Path("trace.txt"), "--store", Path("store.txt"), "--exit-on-quit"}));
    LineDriver driver;
    QString error;
    ASSERT_TRUE(driver.Open(phone.device, error)) << error.toStdString();

    ASSERT_EQ(driver.BootPhone().confirm, Hex("A5"));
    const velmora::Reply info = driver.Exchange(InfoQuery(), 1000, 5);
    EXPECT_EQ(info.Kind, kInfoKind);
    EXPECT_EQ(info.Cmd, kInfoCmd);
    ASSERT_TRUE(driver.SpeedUp());

    const std::optional<LineDriver::Block> read = driver.ReadBlock(kContrastBlock);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->data.size(), 45);
    EXPECT_EQ(ByteAt(read->data, 0), 0x20);
    EXPECT_EQ(driver.Exchange(SetContrastQuery(0x20), 500, 1).Data, Hex("05 01 04 10"));
    EXPECT_EQ(driver.Exchange(SetContrastQuery(0x2A), 500, 1).Data, Hex("05 01 04 10"));

    // A copy of what was read, so the attribute and the other 44 bytes go back unchanged; 0x2A is
    // 42, where the block had 0x20, or 32.
    LineDriver::Block written = *read;
    written.data[0] = 0x2A;
    ASSERT_TRUE(driver.WriteBlock(kContrastBlock, written));
    driver.Quit();
    ASSERT_TRUE(phone.EndsCleanly()) << phone.process.readAllStandardError().toStdString();

    // The store after the phone has ended.
    QFile store(Path("store.txt"));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(store.readAll());
    // The line end is part of the match, so a block with bytes too many would not pass.
    EXPECT_TRUE(text.contains(QStringLiteral("block 5007 attr 00 data ") + HexBytes(written.data) +
                              QLatin1Char('\n')))
        << text.toStdString();
    EXPECT_EQ(written.data.mid(1), read->data.mid(1));

    // The line as the phone saw it: the boot and the first two requests at 57600, the rest
    // at 115200, byte for byte.
    const auto trace = ReadTraceOrFail(Path("trace.txt"));
    // 0x68 is 104, the length of the image that follows. SpeedQuery is the last request at 57600,
    // since the phone changes speed after it.
    EXPECT_EQ(test::BytesOnLine(trace, TraceKind::FromProgram, kBootBaud),
              Hex("55 68") + LoaderImage() + Hex("FE") + InfoQuery() + SpeedQuery());
    // The first frames are written out rather than built. In the second, eight bytes follow 1C,
    // which is 14 XOR 08; 8F 13 is 0x138F = 5007 with the low byte first, 00 00 the offset and 1E
    // 00 the count of 30. The closing 96 is the XOR of the bytes between it and 1C. The 45 bytes
    // are read as 30 + 15 and written as 20 + 20 + 5.
    const ByteString expected = Hex("14 04 10 15 8F 13 89") +
                                Hex("14 08 1C 14 8F 13 00 00 1E 00 96") +
                                BlockDataQuery(kContrastBlock, 30, 15) + Hex("05 02 07 10 20") +
                                Hex("05 02 07 10 2A") + Hex("14 07 13 11 8F 13 2D 00 00 A0") +
                                WBlockDataQuery(kContrastBlock, 0, written.data.mid(0, 20)) +
                                WBlockDataQuery(kContrastBlock, 20, written.data.mid(20, 20)) +
                                WBlockDataQuery(kContrastBlock, 40, written.data.mid(40)) +
                                Hex("14 04 10 13 8F 13 8F") + Hex("0E 01 0F 04");
    EXPECT_EQ(HexBytes(test::BytesOnLine(trace, TraceKind::FromProgram, kFastBaud)),
              HexBytes(expected));
    // Skips the first two entries, the probe and the upload of the boot.
    EXPECT_EQ(
        test::Requests(trace).mid(2),
        QStringList({"InfoQuery", "SpeedQuery baud=115200", "BlockInfoQuery block=5007",
                     "BlockDataQuery block=5007 offset=0 count=30",
                     "BlockDataQuery block=5007 offset=30 count=15", "SetContrastQuery value=32",
                     "SetContrastQuery value=42", "WBlockInfoQuery block=5007 size=45 attr=00",
                     "WBlockDataQuery block=5007 offset=0 count=20",
                     "WBlockDataQuery block=5007 offset=20 count=20",
                     "WBlockDataQuery block=5007 offset=40 count=5", "WBlockOKQuery block=5007",
                     "QuitQuery"}));
    // The last live value is reported for whoever watches the phone.
    EXPECT_TRUE(phone.process.readAllStandardError().contains("contrast 42"));
}

TEST_F(PhoneProgramTest, LinkStandsForTheDeviceUntilTheEnd) {
    const QString link = Path("phone-port");
    PhoneProcess phone;
    ASSERT_TRUE(phone.Start({"--link", link, "--quiet"}));
    EXPECT_EQ(phone.device, link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(link).symLinkTarget().startsWith(QLatin1String("/dev/pts/")));

    LineDriver driver;
    QString error;
    ASSERT_TRUE(driver.Open(link, error)) << error.toStdString();
    EXPECT_EQ(driver.BootPhone().confirm, Hex("A5"));

    phone.process.terminate();
    EXPECT_TRUE(phone.EndsCleanly());
    // isSymLink also holds for a link whose target is gone, so this shows that the link itself was
    // removed. A new QFileInfo is made because an existing one may keep what it read before.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST_F(PhoneProgramTest, EndsOnAnInterruptAndKeepsAStoreItWasGiven) {
    const QString storePath = Path("store.txt");
    {
        QFile store(storePath);
        ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Text));
        store.write("# a phone with a dark display\nblock 5007 attr 03 data 3E 00 11\n");
    }
    PhoneProcess phone;
    ASSERT_TRUE(phone.Start({"--store", storePath, "--quiet"}));
    LineDriver driver;
    QString error;
    ASSERT_TRUE(driver.Open(phone.device, error)) << error.toStdString();
    ASSERT_EQ(driver.BootPhone().confirm, Hex("A5"));
    const velmora::Reply info = driver.Exchange(BlockInfoQuery(kContrastBlock));
    // After 15 come the size 3, low byte first, and the attribute 03, both from the given store
    // and not from the default block of 45 bytes.
    EXPECT_EQ(info.Data, MakeCheckedFrame(Hex("15 03 00 03")));

    ::kill(static_cast<pid_t>(phone.process.processId()), SIGINT);
    // An interrupt has to be handled: a process killed by SIGINT would not count as a normal exit.
    EXPECT_TRUE(phone.EndsCleanly());
    QFile store(storePath);
    ASSERT_TRUE(store.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_TRUE(store.readAll().contains("block 5007 attr 03 data 3E 00 11\n"));
}

// With its window the phone starts switched off: probes go unheard until it is switched
// on, and then the first one is answered. The window opens on the tests' offscreen
// platform; SIGUSR1 stands in for its power button.
TEST_F(PhoneProgramTest, WithItsWindowThePhoneAnswersOnlyAfterPowerOn) {
    PhoneProcess phone;
    ASSERT_TRUE(phone.Start({"--window", "--trace", Path("trace.txt")}));
    LineDriver driver;
    QString error;
    ASSERT_TRUE(driver.Open(phone.device, error)) << error.toStdString();
    const LineDriver::Boot off = driver.BootPhone(3);
    EXPECT_EQ(off.probes, 3);
    EXPECT_EQ(off.answer, ByteString());

    ::kill(static_cast<pid_t>(phone.process.processId()), SIGUSR1);
    // Start read the device path from stdout; from here on waitForReadyRead and readAll have to
    // look at stderr.
    phone.process.setReadChannel(QProcess::StandardError);
    QByteArray said;
    // The signal takes effect some time after kill returns, so the boot waits for the phone's own
    // word. The text is collected, as it may arrive in pieces, and five seconds of silence end the
    // loop.
    while (!said.contains("switched off and on") && phone.process.waitForReadyRead(kStartMs)) {
        said += phone.process.readAll();
    }
    ASSERT_TRUE(said.contains("switched off and on")) << said.toStdString();
    const LineDriver::Boot on = driver.BootPhone(1);
    EXPECT_EQ(on.answer, Hex("A0"));
    EXPECT_EQ(on.confirm, Hex("A5"));

    phone.process.terminate();
    EXPECT_TRUE(phone.EndsCleanly());
    const auto trace = ReadTraceOrFail(Path("trace.txt"));
    // Nothing but the second boot's answer and confirmation went out, and the count of probes
    // starts at power-on: the three sent before are not in it.
    EXPECT_EQ(test::BytesOnLine(trace, TraceKind::ToProgram, kBootBaud), Hex("A0 A5"));
    EXPECT_EQ(test::Requests(trace).mid(0, 1), QStringList({"Probe n=1"}));
}

// One way to fail at start. The name becomes part of the test's name, so it may hold no spaces;
// said is a piece of text to be found in stderr.
struct StartFailure {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* said;
};

class PhoneProgramFailures : public PhoneProgramTest,
                             public ::testing::WithParamInterface<StartFailure> {};

TEST_P(PhoneProgramFailures, SayWhatIsWrongAndEnd) {
    // One file serves two cases: as a store it has the bad byte 2X, and as a link path it is a
    // plain file in the way. It is closed before the process starts, so that its text is written
    // out by then.
    QFile bad(Path("bad-store.txt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("block 5007 attr 00 data 2X\n");
    bad.close();
    QStringList arguments;
    for (const QString& a : GetParam().arguments) {
        // A leading @ stands for the test's temporary folder, whose path is not known when the
        // parameters are built: @bad-store.txt becomes that folder's bad-store.txt.
        arguments << (a.startsWith(QLatin1Char('@')) ? Path(qPrintable(a.mid(1))) : a);
    }
    QProcess process;
    process.start(PhoneProgram(), arguments);
    ASSERT_TRUE(process.waitForFinished(kEndMs));
    EXPECT_EQ(process.exitCode(), GetParam().exitCode);
    // Whoever reads the first line of stdout for the device path must not get an error text there.
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    const QByteArray err = process.readAllStandardError();
    EXPECT_TRUE(err.contains(GetParam().said)) << err.toStdString();
}

// Exit code 2 goes with a bad command line, 1 with a store or link the phone cannot use.
INSTANTIATE_TEST_SUITE_P(
    Phone, PhoneProgramFailures,
    ::testing::Values(StartFailure{"UnknownStep", {"--silent", "dial"}, 2, "unknown step \"dial\""},
                      StartFailure{"BadStore", {"--store", "@bad-store.txt"}, 1, "line 1: \"2X\""},
                      StartFailure{"LinkOverAFile",
                                   {"--link", "@bad-store.txt"},
                                   1,
                                   "exists and is no symbolic link"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhoneProgramTest, HelpGoesToStdout) {
    QProcess process;
    process.start(PhoneProgram(), {"--help"});
    ASSERT_TRUE(process.waitForFinished(kEndMs));
    // Asking for help is no failure: exit code 0, and the text goes where the device path would
    // otherwise come.
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    EXPECT_TRUE(out.contains("--wrong-trailer")) << out.toStdString();
    EXPECT_TRUE(out.contains("<ns> req <Name>")) << out.toStdString();
}

}  // namespace
}  // namespace velmora::phone
