// Exit codes of a start, the read-back check after a write, and what goes on stdout.
#include "console/outcome.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace velmora {
namespace {

ByteString Hex(const char* hex) {
    return BytesFromHex(QString::fromLatin1(hex));
}

// The defaults give block 5007 with attribute 0; the JSON test leaves the number out and expects
// 5007 back.
BlockRecord Block(const char* hex, std::uint8_t attr = 0, std::int16_t number = 5007) {
    BlockRecord b;
    b.Number = number;
    b.Data = Hex(hex);
    b.Attr = attr;
    return b;
}

TEST(StartExit, EachWayAStartEndsHasItsCode) {
    struct Row {
        const char* name;
        StartFacts facts;
        int code;
    };
    // Fields left out of a row keep their defaults. A signal outranks a wait that ran out:
    // {Stopped, true, true} expects kExitInterrupted, while {Stopped, false, true} expects
    // kExitNoPhone. For a port that failed to open, Denied alone expects kExitPermission; Missing
    // and Allowed both expect kExitPort.
    const Row rows[] = {
        {"Ready", {StartEnd::Ready}, kExitOk},
        {"WaitRanOut", {StartEnd::Stopped, false, true}, kExitNoPhone},
        {"Signal", {StartEnd::Stopped, true, false}, kExitInterrupted},
        {"SignalAfterTheWaitRanOut", {StartEnd::Stopped, true, true}, kExitInterrupted},
        {"Ending", {StartEnd::Ending, true}, kExitInterrupted},
        {"NoInfo", {StartEnd::NoInfo}, kExitProtocol},
        {"NotConfirmed", {StartEnd::NotConfirmed}, kExitProtocol},
        {"Missing", {StartEnd::OpenFailed, false, false, PortAccess::Missing}, kExitPort},
        {"Busy", {StartEnd::OpenFailed, false, false, PortAccess::Allowed}, kExitPort},
        {"Denied", {StartEnd::OpenFailed, false, false, PortAccess::Denied}, kExitPermission},
        {"Lost", {StartEnd::LineLost}, kExitPort},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ExitForStart(r.facts), r.code) << r.name;
    }
}

TEST(PortAccessOfDevices, MissingDevicesAreToldApartFromUsableOnes) {
    QTemporaryDir dir;
    EXPECT_EQ(AccessOfPort(dir.filePath(QStringLiteral("ttyUSB9"))), PortAccess::Missing);
    // /dev/null stands in for a port that exists and can be opened, so no serial hardware is
    // needed.
    EXPECT_EQ(AccessOfPort(QStringLiteral("/dev/null")), PortAccess::Allowed);
}

TEST(Result, BareValueIsTheContrastAndJsonCarriesTheBlock) {
    RunReport report;
    report.port = QStringLiteral("/dev/pts/3");
    // The contrast is the first data byte: 0x2A is 42, which both the bare line and the JSON must
    // give in decimal, while attr and data stay hex text.
    report.block = Block("2A 00 FF", 0x01);
    report.written = true;
    report.verified = true;
    EXPECT_EQ(ResultLine(report), QByteArray("42\n"));

    const QByteArray json = ResultJson(report);
    ASSERT_TRUE(json.endsWith('\n'));
    EXPECT_EQ(json.count('\n'), 1);  // one line
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(o.value(QStringLiteral("port")).toString(), QStringLiteral("/dev/pts/3"));
    EXPECT_EQ(o.value(QStringLiteral("contrast")).toInt(), 42);
    EXPECT_EQ(o.value(QStringLiteral("block")).toInt(), 5007);
    EXPECT_EQ(o.value(QStringLiteral("attr")).toString(), QStringLiteral("01"));
    EXPECT_EQ(o.value(QStringLiteral("data")).toString(), QStringLiteral("2A 00 FF"));
    EXPECT_TRUE(o.value(QStringLiteral("written")).toBool());
    EXPECT_TRUE(o.value(QStringLiteral("verified")).toBool());
    // The seven keys read above are the whole object, so a key added to the JSON fails here until
    // the test names it.
    EXPECT_EQ(o.size(), 7);
}

}  // namespace
}  // namespace velmora
