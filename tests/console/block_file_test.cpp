// The saved block file: written whole, read back exactly, malformed files refused, and the
// check against the phone's block before a restore.
#include "console/block_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace velmora {
namespace {

ByteString Hex(const char* hex) {
    return BytesFromHex(QString::fromLatin1(hex));
}

SavedBlock Example() {
    SavedBlock s;
    s.block.Number = 5007;
    s.block.Attr = 0x01;
    s.block.Data = Hex("20 00 FF 01 02");  // a zero byte inside, and one with the top bit
    s.infoReply = Hex("02 05 07 14 56 4D 01 AA");
    s.port = QStringLiteral("/dev/ttyUSB0");
    s.savedAt =
        QDateTime::fromString(QStringLiteral("2026-11-01T09:30:00.125Z"), Qt::ISODateWithMs);
    return s;
}

QByteArray Text(const char* json) {
    return QByteArray(json);
}

TEST(BlockFile, TextReadsBackAsTheSameBlock) {
    const SavedBlock saved = Example();
    const QByteArray text = BlockFileText(saved);
    EXPECT_TRUE(text.contains("\"data\": \"20 00 FF 01 02\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"saved\": \"2026-11-01T09:30:00.125Z\"")) << text.toStdString();
    const BlockFileRead read = ParseBlockFile(text);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.saved, saved);
}

TEST(BlockFile, HexMayComeWithoutBlanksAndInSmallLetters) {
    const BlockFileRead read = ParseBlockFile(
        Text(R"({"format":"velmora-block","version":1,"block":5007,"attr":"0a","size":3,)"
             R"("data":"20ff01","info":"02 05 07 14 56 4d 01 aa","port":"COM1",)"
             R"("saved":"2026-11-01T09:30:00.000Z"})"));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.saved.block.Data, Hex("20 FF 01"));
    EXPECT_EQ(read.saved.block.Attr, 0x0A);
    EXPECT_EQ(read.saved.infoReply, Hex("02 05 07 14 56 4D 01 AA"));
}

struct MalformedCase {
    const char* name;
    const char* json;
    const char* says;
};

class MalformedFiles : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFiles, AreRefusedWithWhatIsWrong) {
    const BlockFileRead read = ParseBlockFile(Text(GetParam().json));
    ASSERT_FALSE(read.error.isEmpty());
    EXPECT_TRUE(read.error.contains(QString::fromUtf8(GetParam().says)))
        << read.error.toStdString();
}

#define GOOD_TAIL R"("info":"AA","port":"COM1","saved":"2026-11-01T09:30:00.000Z"})"
#define HEAD R"({"format":"velmora-block","version":1,)"

INSTANTIATE_TEST_SUITE_P(
    BlockFile, MalformedFiles,
    ::testing::Values(
        MalformedCase{"NotJson", "block 5007 attr 00 data 20", "not JSON"},
        MalformedCase{"CutShort", HEAD R"("block":5007,"attr":"00","size":2,"da)", "not JSON"},
        MalformedCase{"AnArray", "[1, 2]", "no JSON object"},
        MalformedCase{"OtherFormat", R"({"format":"phone-store","version":1})",
                      "not a saved block"},
        MalformedCase{"LaterVersion", R"({"format":"velmora-block","version":2})", "version"},
        MalformedCase{"BlockNotANumber",
                      HEAD R"("block":"5007","attr":"00","size":1,"data":"20",)" GOOD_TAIL,
                      "\"block\" is not a block number"},
        MalformedCase{"BlockFraction",
                      HEAD R"("block":5007.5,"attr":"00","size":1,"data":"20",)" GOOD_TAIL,
                      "\"block\""},
        MalformedCase{"BlockOutOfRange",
                      HEAD R"("block":40000,"attr":"00","size":1,"data":"20",)" GOOD_TAIL,
                      "\"block\""},
        MalformedCase{"AttrTwoBytes",
                      HEAD R"("block":5007,"attr":"0000","size":1,"data":"20",)" GOOD_TAIL,
                      "\"attr\" is not one byte"},
        MalformedCase{"AttrMissing", HEAD R"("block":5007,"size":1,"data":"20",)" GOOD_TAIL,
                      "\"attr\""},
        MalformedCase{"SizeNegative",
                      HEAD R"("block":5007,"attr":"00","size":-1,"data":"20",)" GOOD_TAIL,
                      "\"size\""},
        MalformedCase{"SizeTooLarge",
                      HEAD R"("block":5007,"attr":"00","size":32768,"data":"20",)" GOOD_TAIL,
                      "\"size\""},
        MalformedCase{"DataOddDigits",
                      HEAD R"("block":5007,"attr":"00","size":1,"data":"201",)" GOOD_TAIL,
                      "\"data\" is not bytes"},
        MalformedCase{"DataNotHex",
                      HEAD R"("block":5007,"attr":"00","size":1,"data":"2G",)" GOOD_TAIL,
                      "\"data\" is not bytes"},
        MalformedCase{"DataNotText",
                      HEAD R"("block":5007,"attr":"00","size":1,"data":32,)" GOOD_TAIL,
                      "\"data\" is not bytes"},
        MalformedCase{"DataShorterThanSize",
                      HEAD R"("block":5007,"attr":"00","size":3,"data":"20 01",)" GOOD_TAIL,
                      "holds 2 bytes but its \"size\" says 3"},
        MalformedCase{"InfoNotHex",
                      HEAD R"("block":5007,"attr":"00","size":1,"data":"20","info":"xyz",)"
                           R"("saved":"2026-11-01T09:30:00.000Z"})",
                      "\"info\""},
        MalformedCase{"NoTime",
                      HEAD R"("block":5007,"attr":"00","size":1,"data":"20","info":"AA"})",
                      "\"saved\" is not a time"}),
    [](const auto& info) { return std::string(info.param.name); });

class BlockFileOnDisk : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

TEST_F(BlockFileOnDisk, SaveReplacesAnOldFileWholeAndLeavesNoTemporaryFile) {
    const QString path = Path("before.json");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents, much longer than nothing at all, which must not survive");
    }
    ASSERT_EQ(SaveBlockFile(path, Example()), QString());
    const BlockFileRead read = LoadBlockFile(path);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.saved, Example());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"before.json"}));
}

TEST_F(BlockFileOnDisk, SaveIntoAMissingFolderFailsAndCreatesNothing) {
    const QString path = Path("missing/before.json");
    EXPECT_FALSE(CheckSaveTarget(path).isEmpty());
    const QString error = SaveBlockFile(path, Example());
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(BlockFileOnDisk, SaveTargetMustBeAFileInAFolderThatExists) {
    EXPECT_EQ(CheckSaveTarget(Path("before.json")), QString());
    EXPECT_TRUE(CheckSaveTarget(m_dir.path()).contains(QStringLiteral("folder")));
    EXPECT_TRUE(
        CheckSaveTarget(Path("no/such/before.json")).contains(QStringLiteral("does not exist")));
}

TEST_F(BlockFileOnDisk, LoadNamesTheFileAndTheFault) {
    const QString missing = Path("nothing.json");
    EXPECT_TRUE(LoadBlockFile(missing).error.contains(missing));
    const QString bad = Path("bad.json");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    file.close();
    const QString error = LoadBlockFile(bad).error;
    EXPECT_TRUE(error.contains(bad)) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("not a saved block"))) << error.toStdString();
}

TEST(BlockFileCheck, OnlyTheSameNumberSizeAndAttributeMayBeRestored) {
    struct Row {
        const char* name;
        std::int16_t number;
        int size;
        std::uint8_t attr;
        const char* says;  // empty: may be restored
    };
    const Row rows[] = {
        {"Same", 5007, 5, 0x01, ""},
        {"OtherNumber", 5008, 5, 0x01, "it holds block 5007, the phone's block is 5008"},
        {"Longer", 5007, 6, 0x01, "it holds 5 bytes, the phone's block 5007 has 6"},
        {"Shorter", 5007, 4, 0x01, "it holds 5 bytes"},
        {"OtherAttr", 5007, 5, 0x00, "its attribute is 01, the phone's block has 00"},
    };
    for (const Row& r : rows) {
        BlockRecord phone;
        phone.Number = r.number;
        phone.Data = ByteString(r.size, '\x33');
        phone.Attr = r.attr;
        const QString error = CheckAgainstPhone(QStringLiteral("b.json"), Example(), phone);
        if (*r.says == '\0') {
            EXPECT_EQ(error, QString()) << r.name;
        } else {
            EXPECT_TRUE(error.contains(QString::fromUtf8(r.says)))
                << r.name << ": " << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("Nothing was written"))) << r.name;
        }
    }
}

}  // namespace
}  // namespace velmora
