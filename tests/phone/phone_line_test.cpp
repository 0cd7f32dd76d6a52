// The phone on a real pseudo-terminal, in this process, driven by the program's link layer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

#include "command_line.h"
#include "line_driver.h"
#include "link/requests.h"
#include "loader_image.h"
#include "support/trace_or_fail.h"
#include "virtual_phone.h"

namespace velmora::phone {
namespace {

using test::Hex;
using test::LineDriver;
using test::ReadTraceOrFail;
using test::TraceEvent;
using test::TraceKind;

constexpr qint64 kNsPerSecond = 1'000'000'000;

// Ten bit times to a byte: a start bit, eight data bits and a stop bit. At 115200 baud this gives
// 86805 ns; the division rounds down, so the bound built on it errs on the lenient side.
qint64 ByteNs(int baud) {
    return 10 * kNsPerSecond / baud;
}

class PhoneOnLine : public ::testing::Test {
protected:
    ::testing::AssertionResult Start(const QStringList& options = {}) {
        if (!dir.isValid()) {
            return ::testing::AssertionFailure() << "no temporary folder";
        }
        tracePath = dir.filePath(QStringLiteral("trace.txt"));
        PhoneSettings settings;
        QString message;
        if (ParseCommandLine(
                QStringList{QStringLiteral("velmora-phone"), "--quiet", "--trace", tracePath} +
                    options,
                settings, message) != CommandLine::Run) {
            return ::testing::AssertionFailure() << message.toStdString();
        }
        phone = std::make_unique<VirtualPhone>(settings);
        // The phone has to start first, as the path to open comes from it; message then holds the
        // reason of whichever step failed.
        if (!phone->Start(message) || !driver.Open(phone->DevicePath(), message)) {
            return ::testing::AssertionFailure() << message.toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    // Reads the trace file anew on each call, so the result covers what the phone had logged up to
    // that moment.
    std::vector<TraceEvent> Events(TraceKind kind) const {
        std::vector<TraceEvent> out;
        for (const TraceEvent& e : ReadTraceOrFail(tracePath)) {
            if (e.kind == kind) {
                out.push_back(e);
            }
        }
        return out;
    }

    // Declared first so that it goes last: the phone and the driver are destroyed before the
    // folder with the trace.
    QTemporaryDir dir;
    QString tracePath;
    std::unique_ptr<VirtualPhone> phone;
    LineDriver driver;
};

TEST_F(PhoneOnLine, BootRomAnswersAfterItsProbesAndTakesTheLoader) {
    ASSERT_TRUE(Start({"--probes", "3"}));
    const LineDriver::Boot boot = driver.BootPhone(5);
    EXPECT_EQ(boot.probes, 3);
    EXPECT_EQ(boot.answer, Hex("A0"));
    EXPECT_EQ(boot.confirm, Hex("A5"));
    EXPECT_EQ(phone->Core().CurrentMode(), PhoneCore::Mode::Service);
    // On the line: three probes, the length byte and the image, then the check byte.
    EXPECT_EQ(test::BytesOnLine(ReadTraceOrFail(tracePath), TraceKind::FromProgram, kBootBaud),
              Hex("55 55 55 68") + LoaderImage() + Hex("FE"));
    EXPECT_EQ(driver.Exchange(InfoQuery(), 1000, 5).Data, Hex("02 05 07 14 56 4D 01 AA"));
}

TEST_F(PhoneOnLine, WrongUploadGetsNoConfirmation) {
    ASSERT_TRUE(Start());
    ByteString image = LoaderImage();
    // One flipped bit keeps the length right, so the phone gets a whole upload and the correct
    // check byte, and has to refuse it for its content alone.
    image[50] = static_cast<char>(image[50] ^ 0x80);
    const LineDriver::Boot boot = driver.BootPhone(1, image, kLoaderCheckByte);
    EXPECT_EQ(boot.answer, Hex("A0"));
    EXPECT_TRUE(boot.confirm.isEmpty());
    EXPECT_EQ(phone->Core().CurrentMode(), PhoneCore::Mode::BootRom);
}

TEST_F(PhoneOnLine, FollowsTheSpeedTheProgramSets) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(driver.BootPhone().confirm, Hex("A5"));
    ASSERT_TRUE(driver.SpeedUp());
    EXPECT_EQ(phone->Line().Baud(), kFastBaud);
    EXPECT_EQ(driver.Exchange(SetContrastQuery(40)).Data, Hex("05 01 04 10"));
    EXPECT_EQ(phone->Core().LastContrast(), 40);

    // Back at 57600 without asking: the phone hears nothing it understands.
    ASSERT_TRUE(driver.Reopen(kBootBaud));
    const velmora::Reply reply = driver.Exchange(SetContrastQuery(41), 200, 1);
    EXPECT_TRUE(reply.Data.isEmpty());
    EXPECT_EQ(phone->Core().LastContrast(), 40);

    // Bytes the phone cannot use are still traced, with the speed they were sent at, so the last
    // entry is the ignored query at 57600 and the one before it is still at 115200.
    const auto rx = Events(TraceKind::FromProgram);
    ASSERT_GE(rx.size(), 2u);
    EXPECT_EQ(rx[rx.size() - 2].baud, kFastBaud);
    EXPECT_EQ(rx.back().baud, kBootBaud);
}

TEST_F(PhoneOnLine, PacedRepliesTakeTheirTimeOnTheLine) {
    ASSERT_TRUE(Start({"--pace"}));
    ASSERT_EQ(driver.BootPhone().confirm, Hex("A5"));
    ASSERT_TRUE(driver.SpeedUp());
    ASSERT_EQ(driver.ReadBlock(kContrastBlock)->data.size(), 45);

    // Each reply's last byte goes out no sooner than the request's last byte was in plus
    // the reply's length in byte times, and a request is taken no sooner than its own
    // length in byte times after the one before was answered.
    const test::PhoneTrace trace = ReadTraceOrFail(tracePath);
    int checked = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        if (trace[i].kind != TraceKind::Request ||
            !trace[i].name.startsWith(QLatin1String("Block"))) {
            continue;
        }
        const TraceEvent* lastRx = nullptr;
        // Looks back for the bytes that completed this request and stops at an earlier reply, so a
        // neighbour's bytes are not taken for them. The test comes before the decrement, so j runs
        // from i - 1 down to 0 and is not used after it wraps.
        for (std::size_t j = i; j-- > 0 && trace[j].kind != TraceKind::ToProgram;) {
            if (trace[j].kind == TraceKind::FromProgram) {
                lastRx = &trace[j];
                break;
            }
        }
        ASSERT_NE(lastRx, nullptr);
        qsizetype replyBytes = 0;
        const TraceEvent* lastTx = nullptr;
        for (std::size_t j = i + 1; j < trace.size() && trace[j].kind != TraceKind::FromProgram;
             ++j) {
            if (trace[j].kind == TraceKind::ToProgram) {
                replyBytes += trace[j].bytes.size();
                lastTx = &trace[j];
            }
        }
        ASSERT_NE(lastTx, nullptr);
        EXPECT_EQ(lastTx->baud, kFastBaud);
        // For a 35-byte reply this asks for at least 35 * 86805 = 3038175 ns, about 3 ms.
        EXPECT_GE(lastTx->ns - lastRx->ns, replyBytes * ByteNs(kFastBaud)) << "reply " << i;
        // Counted so that a trace without block requests fails instead of passing with nothing
        // compared.
        ++checked;
    }
    EXPECT_EQ(checked, 3);  // the info request and two chunks
}

TEST_F(PhoneOnLine, BusyRepliesComeAtTheirGaps) {
    ASSERT_TRUE(Start({"--busy", "write-info:2", "--busy-gap", "30"}));
    ASSERT_EQ(driver.BootPhone().confirm, Hex("A5"));
    const ByteString busy = Hex("14 04 10 50 8F 13 CC");
    const ByteString echo = Hex("14 04 10 11 8F 13 8D");
    // The program waits again after each busy reply, until the echo is in.
    velmora::Reply reply = driver.Exchange(WBlockInfoQuery(kContrastBlock, 45, 0), 5000, 5);
    ByteString got = reply.Data;
    // Two Listen calls should do, for the second busy reply and the echo; the bound of three ends
    // the loop when the echo stays away. Inside the loop the echo is not in yet, so the last reply
    // must have been a busy one.
    for (int i = 0; i < 3 && !got.endsWith(echo); ++i) {
        EXPECT_EQ(reply.Cmd, kBusyCmd);
        reply = driver.Listen(5000, 5);
        got += reply.Data;
    }
    EXPECT_EQ(got, busy + busy + echo);

    const auto rx = Events(TraceKind::FromProgram);
    const auto tx = Events(TraceKind::ToProgram);
    ASSERT_FALSE(rx.empty());
    const qint64 asked = rx.back().ns;
    ByteString sent;
    qint64 lastNs = 0;
    for (const TraceEvent& e : tx) {
        // Leaves out the two boot answers, which were sent before the request came in.
        if (e.ns >= asked) {
            sent += e.bytes;
            lastNs = e.ns;
        }
    }
    EXPECT_EQ(sent, busy + busy + echo);
    // Two gaps of 30 ms lie between the request and the echo: 60000000 ns at least.
    EXPECT_GE(lastNs - asked, 2 * 30 * 1'000'000LL);
}

TEST_F(PhoneOnLine, NoisePutsAStrayByteBeforeEachByte) {
    ASSERT_TRUE(Start({"--noise", "100", "--seed", "3"}));
    const LineDriver::Boot boot = driver.BootPhone(1);
    // The boot answer still ends in A0, but the confirmation no longer comes first.
    ASSERT_EQ(boot.answer.size(), 2);
    EXPECT_EQ(ByteAt(boot.answer, 1), kBootAnswer);
    for (const TraceEvent& e : Events(TraceKind::ToProgram)) {
        EXPECT_EQ(e.bytes.size(), 2) << HexBytes(e.bytes).toStdString();
    }
    const auto tx = Events(TraceKind::ToProgram);
    ASSERT_EQ(tx.size(), 2u);
    EXPECT_EQ(ByteAt(tx[1].bytes, 1), kUploadConfirm);
    // The driver took the first byte after the upload for the confirmation, and that was the stray
    // one.
    EXPECT_EQ(boot.confirm, tx[1].bytes.left(1));
}

TEST_F(PhoneOnLine, PowerCycleNeedsANewBoot) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(driver.BootPhone().confirm, Hex("A5"));
    phone->PowerCycle();
    // The phone is back in its boot ROM, where a loader request means nothing; the same open port
    // then serves for the second boot.
    EXPECT_TRUE(driver.Exchange(InfoQuery(), 200, 5).Data.isEmpty());
    EXPECT_EQ(driver.BootPhone().confirm, Hex("A5"));
}

// A program that opens the port exclusively, as a serial port does, and puts back the
// settings it found when it closes: here the line at 57600, as the phone sets it at start.
class ExclusiveOpener {
public:
    explicit ExclusiveOpener(const QString& path, speed_t speed) {
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        ::ioctl(m_fd, TIOCEXCL);
        ::tcgetattr(m_fd, &m_found);
        ::cfmakeraw(&m_found);
        ::cfsetispeed(&m_found, B57600);
        ::cfsetospeed(&m_found, B57600);
        // Differs from m_found in speed alone, so Close changes nothing but the speed.
        termios tio = m_found;
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
        ::tcsetattr(m_fd, TCSANOW, &tio);
    }
    ~ExclusiveOpener() { Close(); }

    bool IsOpen() const { return m_fd >= 0; }
    void Write(const ByteString& bytes) {
        [[maybe_unused]] const ssize_t n = ::write(m_fd, bytes.constData(), bytes.size());
    }
    // TCSANOW switches the speed at once, without waiting for written bytes to be read. Settings
    // and exclusive mode are put back while the descriptor is still open, and m_fd = -1 makes the
    // destructor's call after an explicit Close do nothing.
    void Close() {
        if (m_fd >= 0) {
            ::tcsetattr(m_fd, TCSANOW, &m_found);
            ::ioctl(m_fd, TIOCNXCL);
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
    // After the constructor this is raw mode at 57600, whatever speed the line had when it was
    // opened.
    termios m_found{};
};

TEST_F(PhoneOnLine, BytesWrittenRightBeforeACloseCountAtThePortsSpeed) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(driver.BootPhone().confirm, Hex("A5"));
    ASSERT_TRUE(driver.SpeedUp());
    driver.com.PortOpen(false);
    QSignalSpy understood(&phone->Core(), &PhoneCore::Understood);
    ExclusiveOpener program(phone->SlavePath(), B115200);
    ASSERT_TRUE(program.IsOpen());
    program.Write(SetContrastQuery(7));
    ASSERT_TRUE(understood.wait(2000));
    // The last request goes out and the port closes before the phone gets to read it.
    program.Write(QuitQuery());
    program.Close();
    ASSERT_TRUE(understood.wait(2000));
    EXPECT_EQ(understood.last().at(0).toString(), QStringLiteral("QuitQuery"));
    EXPECT_EQ(phone->Core().CurrentMode(), PhoneCore::Mode::BootRom);
    // By the time the phone reads the request, the line is already back at 57600. It still has to
    // count as sent at 115200, or the phone would not have understood it.
    EXPECT_EQ(Events(TraceKind::FromProgram).back().baud, kFastBaud);
}

}  // namespace
}  // namespace velmora::phone
