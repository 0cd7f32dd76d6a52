#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "link/com.h"
#include "link/precise_timer.h"
#include "link/requests.h"
#include "session/service_session.h"
#include "support/fake_view.h"

namespace velmora::test {
namespace {

// How long the phone may take to read what was written before the port closed.
constexpr int kPhoneReadMs = 3000;

// Bytes the phone's trace shows coming from the program, by the line speed they came at,
// and all of them in order.
struct Received {
    ByteString at57600;
    ByteString at115200;
    ByteString all;
};

Received ReadTrace(const QString& path) {
    Received out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return out;
    }
    while (!file.atEnd()) {
        const QStringList fields =
            QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
        if (fields.size() < 4 || fields[1] != QLatin1String("rx")) {
            continue;
        }
        const ByteString bytes = BytesFromHex(fields.mid(3).join(QString()));
        out.all += bytes;
        if (fields[2] == QLatin1String("57600")) {
            out.at57600 += bytes;
        } else if (fields[2] == QLatin1String("115200")) {
            out.at115200 += bytes;
        }
    }
    return out;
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
    ByteString stored(1, static_cast<char>(27));
    for (int i = 1; i < 45; ++i) {
        stored.append(static_cast<char>(0x90 + i));
    }
    const QString store = dir.filePath(QStringLiteral("store.txt"));
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("block 5007 attr 03 data " + HexBytes(stored).toLatin1() + "\n");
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
    ASSERT_EQ(view.StatusText(), QStringLiteral("Service mode ready."))
        << view.statusHistory.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(session.CurrentBlock(), (BlockRecord{5007, stored, 0x03}));
    const int contrast = 27;
    EXPECT_EQ(session.ContrastValue(), contrast);
    EXPECT_EQ(view.ContrastText(), QString::number(contrast));
    EXPECT_TRUE(view.messages.isEmpty());

    session.StartButton_Click();
    EXPECT_FALSE(com.PortOpen());
    EXPECT_EQ(view.StatusText(), QStringLiteral("Stopped."));
    // The quit request went out just before the port was closed, and still reaches the
    // phone, as the last bytes of the session. (The pseudo-terminal takes its former speed
    // back when the port closes, so the phone may see these bytes at the old speed.)
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ReadTrace(trace).all.endsWith(QuitQuery()); }, kPhoneReadMs));
    phone.terminate();
    ASSERT_TRUE(phone.waitForFinished(5000));

    const Received rx = ReadTrace(trace);
    EXPECT_TRUE(rx.at57600.contains(InfoQuery()));
    EXPECT_TRUE(rx.at57600.contains(SpeedQuery()));
    EXPECT_FALSE(rx.at57600.contains(BlockInfoQuery(5007)));
    EXPECT_TRUE(rx.at115200.startsWith(BlockInfoQuery(5007)));
    EXPECT_TRUE(rx.at115200.contains(SetContrastQuery(contrast)));
}

}  // namespace
}  // namespace velmora::test
