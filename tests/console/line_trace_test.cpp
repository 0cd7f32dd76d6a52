// The line trace: writes named from their bytes, and a serial control that records what it
// forwards without changing it.
#include "link/line_trace.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <optional>

#include "failing_file_calls.h"
#include "link/request_names.h"
#include "link/requests.h"
#include "link/traced_control.h"
#include "support/fake_com.h"

namespace velmora {
namespace {

ByteString Hex(const char* hex) {
    return BytesFromHex(QString::fromLatin1(hex));
}

TEST(RequestNames, EveryRequestIsNamedFromItsBytes) {
    const ByteString loader(104, '\x5A');
    struct Row {
        ByteString bytes;
        const char* name;
    };
    const Row rows[] = {
        {Hex("55"), "Probe"},
        {ByteString(1, '\x68') + loader, "Upload length=104"},
        {Hex("FE"), "UploadCheck"},
        {InfoQuery(), "InfoQuery"},
        {SpeedQuery(), "SpeedQuery"},
        {QuitQuery(), "QuitQuery"},
        {SetContrastQuery(42), "SetContrastQuery value=42"},
        {BlockInfoQuery(5007), "BlockInfoQuery block=5007"},
        {BlockInfoQuery(12), "BlockInfoQuery block=12"},
        {BlockDataQuery(5007, 30, 15), "BlockDataQuery block=5007 offset=30 count=15"},
        {WBlockInfoQuery(5007, 45, 0x0A), "WBlockInfoQuery block=5007 size=45 attr=0A"},
        {WBlockDataQuery(5007, 40, Hex("01 02 03 04 05")),
         "WBlockDataQuery block=5007 offset=40 count=5"},
        {WBlockDataQuery(5007, 0, ByteString()), "WBlockDataQuery block=5007 offset=0 count=0"},
        {WBlockOKQuery(5007), "WBlockOKQuery block=5007"},
        {WBlockOKQuery(-3), "WBlockOKQuery block=-3"},
        // Not requests of this program: left unnamed.
        {ByteString(), ""},
        {Hex("A0"), ""},
        {Hex("02 01 04 14"), ""},              // the header check is wrong
        {Hex("02 01 03 14 00"), ""},           // a byte more than the length says
        {Hex("14 04 10 05 8F 13 8D"), ""},     // the low code for a high block number
        {Hex("14 05 11 15 8F 13 00 9A"), ""},  // block info with a byte too many
        {Hex("07 01 06 14"), ""},              // no such kind
    };
    for (const Row& r : rows) {
        EXPECT_EQ(DescribeRequest(r.bytes), QString::fromLatin1(r.name))
            << HexBytes(r.bytes).toStdString();
    }
}

class TracedLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_trace.Open(Path(), QStringLiteral("Velmora test")));
    }

    QString Path() const { return m_dir.filePath(QStringLiteral("trace.txt")); }

    // The events in the file, without their times; checks that every line has a time and
    // that the times do not go backwards.
    QStringList Events() const {
        QFile file(Path());
        // A text file: its lines end as the system's do (CR LF on Windows).
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        static const QRegularExpression line(QStringLiteral("^(\\d+\\.\\d{3}) (.*)$"));
        QStringList events;
        double last = 0;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            if (raw.isEmpty()) {
                continue;
            }
            const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw));
            EXPECT_TRUE(m.hasMatch()) << raw.toStdString();
            const double ms = m.captured(1).toDouble();
            EXPECT_GE(ms, last) << raw.toStdString();
            last = ms;
            events << m.captured(2);
        }
        return events;
    }

    QTemporaryDir m_dir;
    LineTrace m_trace;
    test::FakeCom m_com;
    TracedControl m_traced{m_com, m_trace};
};

TEST_F(TracedLine, RecordsTheSessionsRoadOnThePortInOrder) {
    m_traced.CommPort(QStringLiteral("/dev/pts/7"));
    m_traced.Settings(QStringLiteral("57600,n,8,1"));
    ASSERT_TRUE(m_traced.PortOpen(true));
    m_traced.Output(Hex("55"));
    m_com.Hold(Hex("A0"));
    EXPECT_EQ(m_traced.Input(), Hex("A0"));
    EXPECT_EQ(m_traced.Input(), ByteString());  // nothing waiting: no line
    m_traced.Output(InfoQuery());
    m_trace.WaitEnded(WaitEnd::TimedOut);
    m_trace.ReplyJudged(QStringLiteral("InfoQuery"), false, QStringLiteral("no end byte AA"));
    m_traced.Output(BlockDataQuery(5007, 30, 15));
    m_trace.WaitEnded(WaitEnd::Reply);
    m_trace.ReplyJudged(QStringLiteral("BlockDataQuery"), true);
    m_traced.PortOpen(false);
    m_traced.PortOpen(false);  // closed already: no second line
    m_trace.Flush();

    const QStringList events = Events();
    ASSERT_FALSE(events.isEmpty());
    static const QRegularExpression first(
        QStringLiteral("^trace Velmora test \\d{4}-\\d\\d-\\d\\dT[0-9:.]+Z$"));
    EXPECT_TRUE(first.match(events.first()).hasMatch()) << events.first().toStdString();
    EXPECT_EQ(events.mid(1), QStringList({
                                 "open /dev/pts/7 57600,n,8,1",
                                 "req Probe",
                                 "tx 55",
                                 "rx A0",
                                 "req InfoQuery",
                                 "tx 02 01 03 14",
                                 "wait timed-out",
                                 "reply InfoQuery bad no end byte AA",
                                 "req BlockDataQuery block=5007 offset=30 count=15",
                                 "tx 14 08 1C 14 8F 13 1E 00 0F 00 99",
                                 "wait reply",
                                 "reply BlockDataQuery good",
                                 "close /dev/pts/7",
                             }));
    // What went to the real control is exactly what the session wrote.
    EXPECT_EQ(m_com.Written(), Hex("55") + InfoQuery() + BlockDataQuery(5007, 30, 15));
}

TEST_F(TracedLine, FailedOpeningsLostPortsAndWritesOnAClosedPortAreRecorded) {
    m_traced.CommPort(QStringLiteral("COM3"));
    m_traced.Settings(QStringLiteral("57600,n,8,1"));
    m_com.FailOpen(QStringLiteral("The port COM3 cannot be opened: it does not exist."));
    EXPECT_FALSE(m_traced.PortOpen(true));
    m_traced.Output(QuitQuery());
    m_com.FailOpen({});
    ASSERT_TRUE(m_traced.PortOpen(true));
    QSignalSpy lost(&m_traced, &SerialControl::PortLost);
    m_com.Lose(QStringLiteral("cable pulled"));
    ASSERT_TRUE(lost.wait(5000));
    EXPECT_TRUE(m_traced.Lost());
    m_trace.WaitEnded(WaitEnd::LineLost);
    m_trace.Flush();

    const QStringList events = Events().mid(1);
    EXPECT_EQ(events, QStringList({
                          "open-failed COM3 57600,n,8,1 The port COM3 cannot be opened: it does "
                          "not exist.",
                          "note write on a closed port, dropped: 0E 01 0F 04",
                          "open COM3 57600,n,8,1",
                          "lost cable pulled",
                          "wait line-lost",
                      }));
    EXPECT_TRUE(m_com.Written().isEmpty());
}

TEST_F(TracedLine, ReceiveEventsReachTheSessionWithTheirKind) {
    m_traced.CommPort(QStringLiteral("COM1"));
    ASSERT_TRUE(m_traced.PortOpen(true));
    m_traced.RThreshold(1);
    EXPECT_EQ(m_com.RThreshold(), 1);
    std::optional<CommEventKind> kind;
    QObject::connect(&m_traced, &SerialControl::OnComm, [&] { kind = m_traced.CommEvent(); });
    QSignalSpy comm(&m_traced, &SerialControl::OnComm);
    m_com.Deliver(Hex("A0"));
    ASSERT_TRUE(comm.wait(5000));
    EXPECT_EQ(kind, CommEventKind::Receive);
    EXPECT_EQ(m_traced.InBufferCount(), 1);
}

// The first line is written as the trace opens, so that a disk with no room is found before
// the line is; the line's events wait for a flush.
TEST_F(TracedLine, NothingButTheFirstLineReachesTheFileBeforeAFlush) {
    EXPECT_EQ(Events().size(), 1);
    const qint64 opened = QFile(Path()).size();
    EXPECT_GT(opened, 0);
    m_traced.CommPort(QStringLiteral("COM1"));
    m_traced.PortOpen(true);
    m_traced.Output(InfoQuery());
    EXPECT_EQ(QFile(Path()).size(), opened);
    m_trace.Flush();
    EXPECT_EQ(Events().size(), 4);  // the first line, open, req, tx
}

TEST(LineTraceFile, AFileThatCannotBeCreatedIsSaidSoAndNothingIsTraced) {
    LineTrace trace;
    EXPECT_FALSE(trace.Open(QStringLiteral("/nonexistent-folder/trace.txt"), QStringLiteral("x")));
    EXPECT_TRUE(trace.Error().contains(QStringLiteral("/nonexistent-folder/trace.txt")));
    EXPECT_FALSE(trace.IsOpen());
    trace.Note(QStringLiteral("kept nowhere"));
    trace.Flush();
    EXPECT_FALSE(trace.Failed());
}

// A disk that fills while the session runs: the trace keeps what it could write, and says at
// its end that the rest is lost. A disk full from the start refuses the trace at its opening,
// and leaves no empty trace behind.
TEST(LineTraceFile, AWriteThatFailsIsToldAtTheEnd) {
    using Step = test::FailingFileCalls::Step;
    struct Row {
        const char* name;
        Step step;
        size_t room;
        bool opens;
        const char* says;  // empty: the whole trace is written
    };
    const Row rows[] = {
        {"Written", Step::Nothing, 0, true, ""},
        {"DiskFillsMidway", Step::Write, 100, true, "could not be written to the end: No space"},
        {"SyncFails", Step::Sync, 0, true, "could not be written to the end: Input/output"},
        {"DiskFullFromTheStart", Step::Write, 0, false, "cannot be written: No space left"},
    };
    for (const Row& r : rows) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trace.txt"));
        test::FailingFileCalls calls(r.step, r.room);
        LineTrace trace(calls);
        ASSERT_EQ(trace.Open(path, QStringLiteral("Velmora test")), r.opens) << r.name;
        for (int i = 0; i < 20; ++i) {
            trace.Note(QStringLiteral("event %1 of the session").arg(i));
        }
        trace.Flush();
        const bool whole = *r.says == '\0';
        EXPECT_EQ(trace.Finish(), whole || !r.opens) << r.name;
        EXPECT_EQ(trace.Failed(), !whole && r.opens) << r.name;
        if (!whole) {
            EXPECT_TRUE(trace.Error().contains(path))
                << r.name << ": " << trace.Error().toStdString();
            EXPECT_TRUE(trace.Error().contains(QString::fromUtf8(r.says)))
                << r.name << ": " << trace.Error().toStdString();
        }
        QFile file(path);
        EXPECT_EQ(file.exists(), r.opens) << r.name;
        if (r.opens) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << r.name;
            const QByteArray text = file.readAll();
            EXPECT_TRUE(text.contains("trace Velmora test")) << r.name;
            EXPECT_EQ(text.contains("event 19 of the session"), r.step != Step::Write) << r.name;
            if (r.step == Step::Write) {
                EXPECT_EQ(text.size(), static_cast<qsizetype>(r.room)) << r.name;
            }
        }
    }
}

}  // namespace
}  // namespace velmora
