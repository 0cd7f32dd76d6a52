#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "form/service_session.h"
#include "link/com.h"
#include "link/precise_timer.h"
#include "support/await.h"
#include "support/fake_view.h"
#include "support/hex.h"
#include "support/sent_stream.h"
#include "support/trace_or_fail.h"

namespace velmora::test {
namespace {

// How long the phone may take to read what was written before the port closed.
constexpr int kPhoneReadMs = 3000;

// The frames the phone's trace shows coming from the program, each with the line speed it
// came at.
std::vector<SentFrame> SentFrames(const QString& trace) {
    return DecodeSentStream(ReadTraceOrFail(trace)).frames;
}

bool EndsWithQuit(const QString& trace) {
    const std::vector<SentFrame> frames = SentFrames(trace);
    return !frames.empty() && frames.back().bytes == Hex("0E 01 0F 04");
}

// A whole session against the project's virtual phone, over the real serial control.
TEST(SessionWithVirtualPhone, BootsRaisesTheSpeedReadsAndQuits) {
    const QString program = qEnvironmentVariable("VELMORA_BUILD_DIR") + "/velmora-phone";
    if (!QFile::exists(program)) {
        GTEST_SKIP() << "no virtual phone at " << program.toStdString();
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));
    // The phone holds a block of our own: contrast 27, attribute 3, 44 bytes after it.
    QByteArray stored(1, static_cast<char>(27));
    for (int i = 1; i < 45; ++i) {
        stored.append(static_cast<char>(0x90 + i));
    }
    const QString store = dir.filePath(QStringLiteral("store.txt"));
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("block 5007 attr 03 data " + HexText(stored).toLatin1() + "\n");
    }
    QProcess phone;
    phone.start(program, {QStringLiteral("--trace"), trace, QStringLiteral("--store"), store,
                          QStringLiteral("--quiet")});
    ASSERT_TRUE(phone.waitForStarted(5000));
    ASSERT_TRUE(phone.waitForReadyRead(5000)) << "the phone prints its device first";
    const QString device = QString::fromLocal8Bit(phone.readLine()).trimmed();
    ASSERT_FALSE(device.isEmpty());

    Com com;
    PreciseTimer timer;
    Link link{com, timer};
    FakeView view;
    ServiceSession session{view, link};
    view.onTextChanged = [&] { session.ContrastText_Change(); };
    view.onPortSelected = [&] { session.Combo3_Click(); };
    session.Form_Load();
    view.ports << device;
    view.SelectPort(static_cast<int>(view.ports.size()) - 1);

    session.StartButton_Click();
    ASSERT_TRUE(RunUntil([&] { return !session.Busy(); }));
    ASSERT_EQ(view.StatusText(), QStringLiteral("Service mode ready."))
        << view.statusHistory.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(session.CurrentBlock(), (BlockRecord{5007, stored, 0x03}));
    const int contrast = 27;
    EXPECT_EQ(session.ContrastValue(), contrast);
    EXPECT_EQ(view.ContrastText(), QString::number(contrast));
    EXPECT_TRUE(view.messages.isEmpty());

    session.StartButton_Click();
    ASSERT_TRUE(RunUntil([&] { return !session.Busy(); }));
    EXPECT_FALSE(com.PortOpen());
    EXPECT_EQ(view.StatusText(), QStringLiteral("Stopped."));
    // The quit request went out just before the port was closed, and still reaches the
    // phone, as the last bytes of the session. (The pseudo-terminal takes its former speed
    // back when the port closes, so the phone may see these bytes at the old speed.)
    EXPECT_TRUE(RunUntil([&] { return EndsWithQuit(trace); }, kPhoneReadMs));
    phone.terminate();
    ASSERT_TRUE(phone.waitForFinished(5000));

    // The requests as the phone took them: info and speed at the boot speed, the rest at
    // 115200 (the quit may show at either: the pseudo-terminal takes its former speed back
    // when the port closes).
    const std::vector<SentFrame> frames = SentFrames(trace);
    const struct {
        const char* bytes;
        int baud;
    } expected[] = {
        {"02 01 03 14", 57600},
        {"01 0A 0B C0 31 31 35 32 30 30 0D D2 2B", 57600},
        {"14 04 10 15 8F 13 89", 115200},
        {"14 08 1C 14 8F 13 00 00 1E 00 96", 115200},
        {"14 08 1C 14 8F 13 1E 00 0F 00 99", 115200},
        {"05 02 07 10 1B", 115200},
        {"0E 01 0F 04", 0},
    };
    ASSERT_EQ(frames.size(), std::size(expected));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].bytes, Hex(expected[i].bytes)) << i;
        if (expected[i].baud != 0) {
            EXPECT_EQ(frames[i].baud, expected[i].baud) << i;
        }
    }
}

}  // namespace
}  // namespace velmora::test
