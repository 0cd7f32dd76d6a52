// The phone's trace as its reader takes it back, the one reader the tests and the benchmarks
// share: what the phone writes comes back event for event, a line still being written waits
// for the next read, and a line not in the trace's form is refused with its place.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/hex.h"
#include "support/phone_trace.h"
#include "trace.h"

namespace velmora::test {
namespace {

// Two speeds, so that the tests can tell bytes apart by the speed they were sent at.
constexpr int kSlowBaud = 57600;
constexpr int kFastBaud = 115200;

class TraceReading : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // directory.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Names the file without creating it, which the missing-file test relies on.
    QString Path() const { return m_dir.filePath(QStringLiteral("trace.txt")); }

    // Writes the text as given, adding no newline, so a test can end the file in the middle of a
    // line. It returns void because the ASSERT macros need that, and the file closes on return,
    // before a reader opens it.
    void WriteRaw(const QByteArray& text) const {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }

    QTemporaryDir m_dir;
};

TEST_F(TraceReading, GivesBackWhatThePhoneWroteEventForEvent) {
    {
        // The inner scope ends the trace's life before the file is read back.
        phone::Trace trace;
        QString error;
        ASSERT_TRUE(trace.Open(Path(), error)) << error.toStdString();
        // The flag gives the direction: true comes back as FromProgram, false as ToProgram.
        trace.Bytes(100, true, kSlowBaud, Hex("55"));
        trace.Bytes(200, false, kSlowBaud, Hex("A0"));
        trace.Request(250, QStringLiteral("Probe"), QStringLiteral("n=1"));
        trace.Bytes(300, true, kFastBaud, Hex("0E 01 0F 04"));
        trace.Request(310, QStringLiteral("QuitQuery"), QString());
        trace.Note(320, QStringLiteral("garbage at 57600: 1 byte(s)"));
        // Back at the slow speed after the fast bytes, so the filter by speed below has to join
        // bytes that are not neighbours.
        trace.Bytes(400, true, kSlowBaud, Hex("00"));
    }
    QString error;
    const std::optional<PhoneTrace> read = ReadPhoneTrace(Path(), error);
    ASSERT_TRUE(read) << error.toStdString();
    ASSERT_EQ(read->size(), 7u);

    // Index 3, since the request at 250 takes a place in the list as well as the two byte events
    // before it.
    const TraceEvent& quit = (*read)[3];
    EXPECT_EQ(quit.ns, 300);
    EXPECT_EQ(quit.kind, TraceKind::FromProgram);
    EXPECT_EQ(quit.baud, kFastBaud);
    EXPECT_EQ(quit.bytes, Hex("0E 01 0F 04"));
    EXPECT_EQ((*read)[1].kind, TraceKind::ToProgram);
    EXPECT_EQ((*read)[2].name, QStringLiteral("Probe"));
    EXPECT_EQ((*read)[2].details, QStringLiteral("n=1"));
    EXPECT_EQ((*read)[4].details, QString());

    // Bytes of one direction are joined in trace order. Given a speed as well, the four sent at
    // 115200 drop out and 55 00 remains.
    EXPECT_EQ(BytesOnLine(*read, TraceKind::FromProgram), Hex("55 0E 01 0F 04 00"));
    EXPECT_EQ(BytesOnLine(*read, TraceKind::FromProgram, kSlowBaud), Hex("55 00"));
    EXPECT_EQ(BytesOnLine(*read, TraceKind::ToProgram), Hex("A0"));
    EXPECT_EQ(LastBytesNs(*read, TraceKind::FromProgram), std::optional<qint64>(400));
    EXPECT_EQ(LastBytesNs(*read, TraceKind::ToProgram), std::optional<qint64>(200));
    // Name and details are joined by a space, and a request without details leaves no space at its
    // end.
    EXPECT_EQ(Requests(*read), QStringList({"Probe n=1", "QuitQuery"}));
    EXPECT_EQ(Notes(*read), QStringList({"garbage at 57600: 1 byte(s)"}));
}

TEST_F(TraceReading, LeavesALineStillBeingWrittenForTheNextRead) {
    // "576" would pass as a number, so only the missing newline shows that the last line is
    // unfinished.
    WriteRaw("10 rx 57600 55\n20 tx 57600 A0\n30 rx 576");
    QString error;
    const std::optional<PhoneTrace> read = ReadPhoneTrace(Path(), error);
    ASSERT_TRUE(read) << error.toStdString();
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ(read->back().bytes, Hex("A0"));
}

// Nothing is written first, so the path names no file; the message must carry the path.
TEST_F(TraceReading, OfAFileThatIsNotThereSaysSo) {
    QString error;
    EXPECT_FALSE(ReadPhoneTrace(Path(), error));
    EXPECT_TRUE(error.contains(Path())) << error.toStdString();
}

struct BadLine {
    const char* name;
    const char* line;
};

class BadTraceLines : public TraceReading, public ::testing::WithParamInterface<BadLine> {};

// A good line goes first, so the error must say "path:2" and cannot merely name the start of the
// file. The closing newline matters too: without it the bad line would count as still being
// written and would not be refused.
TEST_P(BadTraceLines, AreRefusedNamingTheLine) {
    WriteRaw(QByteArray("10 rx 57600 55\n") + GetParam().line + "\n");
    QString error;
    EXPECT_FALSE(ReadPhoneTrace(Path(), error)) << GetParam().line;
    EXPECT_TRUE(error.contains(QStringLiteral("%1:2").arg(Path()))) << error.toStdString();
}

// Each row breaks one field. "2O" ends in the letter O, "555" has a digit too many for a byte, and
// "55A0" lacks the space between two bytes.
INSTANTIATE_TEST_SUITE_P(Trace, BadTraceLines,
                         ::testing::Values(BadLine{"UnknownKind", "20 xx 57600 55"},
                                           BadLine{"TimeNotANumber", "2O rx 57600 55"},
                                           BadLine{"NoKind", "20"}, BadLine{"NoSpeed", "20 rx"},
                                           BadLine{"SpeedNotANumber", "20 rx fast 55"},
                                           BadLine{"ByteNotHex", "20 tx 57600 5G"},
                                           BadLine{"ByteOfThreeDigits", "20 tx 57600 555"},
                                           BadLine{"BytesRunTogether", "20 tx 57600 55A0"},
                                           BadLine{"RequestWithoutName", "20 req"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test
