// The saved block file: written whole, read back exactly, malformed files refused, and the
// check against the phone's block before a restore.
#include "console/block_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "console/file_checks.h"
#include "failing_file_calls.h"

namespace velmora {
namespace {

ByteString Hex(const char* hex) {
    return BytesFromHex(QString::fromLatin1(hex));
}

// The fixed block most tests save, load and compare. Its number 5007, attribute 01 and five data
// bytes are repeated in the expected messages of the CheckAgainstPhone rows, so a change here must
// be made there too. The first data byte, 20 hex or 32, has to stay within 0 to 63, since 5007 is
// the block whose first byte ParseBlockFile takes as the contrast; with more, every read back
// would be refused.
SavedBlock Example() {
    SavedBlock s;
    s.block.Number = 5007;
    s.block.Attr = 0x01;
    s.block.Data = Hex("20 00 FF 01 02");  // a zero byte inside, and one with the top bit
    s.infoReply = Hex("02 05 07 14 56 4D 01 AA");
    s.port = QStringLiteral("/dev/ttyUSB0");
    // The 125 milliseconds make a writer or reader that drops fractions of a second fail the
    // comparison.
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
    // Reading back alone would not notice a writer and a reader that changed in the same way, so
    // two fields are also pinned as they stand in the text.
    EXPECT_TRUE(text.contains("\"data\": \"20 00 FF 01 02\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"saved\": \"2026-11-01T09:30:00.125Z\"")) << text.toStdString();
    const BlockFileRead read = ParseBlockFile(text);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.saved, saved);
}

TEST(BlockFile, HexMayComeWithoutBlanksAndInSmallLetters) {
    // The data has no blanks and the info has them, both in small letters, so one file covers both
    // spellings. The size still counts bytes, not digits: "20ff01" is six digits and three bytes.
    const BlockFileRead read = ParseBlockFile(
        Text(R"({"format":"velmora-block","version":1,"block":5007,"attr":"0a","size":3,)"
             R"("data":"20ff01","info":"02 05 07 14 56 4d 01 aa","port":"COM1",)"
             R"("saved":"2026-11-01T09:30:00.000Z"})"));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.saved.block.Data, Hex("20 FF 01"));
    EXPECT_EQ(read.saved.block.Attr, 0x0A);
    EXPECT_EQ(read.saved.infoReply, Hex("02 05 07 14 56 4D 01 AA"));
}

// The name becomes the end of the test's name, so it must be unique and made of letters and digits
// only; says is the part of the error that must appear.
struct MalformedCase {
    const char* name;
    const char* json;
    const char* says;
};

class MalformedFiles : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFiles, AreRefusedWithWhatIsWrong) {
    const BlockFileRead read = ParseBlockFile(Text(GetParam().json));
    // The error is matched by a fragment below, so the wording around it may change without
    // touching the table.
    ASSERT_FALSE(read.error.isEmpty());
    EXPECT_TRUE(read.error.contains(QString::fromUtf8(GetParam().says)))
        << read.error.toStdString();
}

// GOOD_TAIL and HEAD are macros because only literals standing side by side are joined by the
// compiler; constants could not be. HEAD opens the object and ends with a comma, and GOOD_TAIL
// closes it, so a case between them writes the fields from block to data, with a comma after the
// last.
#define GOOD_TAIL R"("info":"AA","port":"COM1","saved":"2026-11-01T09:30:00.000Z"})"
#define HEAD R"({"format":"velmora-block","version":1,)"

// Each case expects the error to name the field it spoils. SizeTooLarge is one above 32767, the
// largest signed 16-bit number, and DataShorterThanSize has "20 01", two bytes, against a size of
// 3. InfoNotHex and NoTime leave out the port as well, yet the error must still name "info" and
// "saved". The last argument names each test after its case instead of by its index.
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

// The contrast is the first byte of the contrast block; the phone takes 0 to 63, and a
// block with more leaves its display unusable. Other blocks' first bytes are not contrasts.
TEST(BlockFile, AContrastThePhoneCannotTakeIsRefused) {
    struct Row {
        const char* name;
        int block;
        const char* data;
        const char* says;  // empty: the file is taken
    };
    // The limit is tried on both sides: 3F is 63 and is taken, 40 is 64 and is refused, with the
    // byte given in hex and in decimal. AnotherBlock has FF in block 5008 and is taken, so the
    // check must depend on the block number.
    const Row rows[] = {
        {"Zero", 5007, "00 01", ""},
        {"HighestTheyTake", 5007, "3F 01", ""},
        {"OneAbove", 5007, "40 01",
         "its contrast, the first byte of \"data\", is 40 (64), but the phone takes 0 to 63 "
         "(00 to 3F)"},
        {"Eighty", 5007, "50 01", "is 50 (80)"},
        {"AllBitsSet", 5007, "FF 01", "is FF (255)"},
        {"AnotherBlock", 5008, "FF 01", ""},
    };
    for (const Row& r : rows) {
        // Starting from a QByteArray makes each + append text, as two bare literals cannot be
        // added. The size is fixed at 2, so every row's data must be two bytes, or the file would
        // be refused for its size before the contrast is put to the test.
        const QByteArray json = QByteArray(HEAD R"("block":)") + QByteArray::number(r.block) +
                                R"(,"attr":"00","size":2,"data":")" + r.data + R"(",)" GOOD_TAIL;
        const BlockFileRead read = ParseBlockFile(json);
        if (*r.says == '\0') {
            EXPECT_EQ(read.error, QString()) << r.name;
            EXPECT_EQ(read.saved.block.Data, Hex(r.data)) << r.name;
        } else {
            EXPECT_TRUE(read.error.contains(QString::fromUtf8(r.says)))
                << r.name << ": " << read.error.toStdString();
            // A refusal must also tell the user how to mend the file by hand.
            EXPECT_TRUE(read.error.contains(QStringLiteral("Change that byte to 00 to 3F")))
                << r.name << ": " << read.error.toStdString();
        }
    }
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder of its own,
// and the folder is removed with its contents when the fixture goes. That is why the tests can
// compare the whole listing.
class BlockFileOnDisk : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Everything in the folder, hidden files too.
    QStringList Entries() const {
        // QDir leaves out hidden entries unless asked, and a temporary file with a leading dot
        // would then go unnoticed.
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // An unreadable file gives a marker text, not empty bytes, so it cannot pass for an empty file
    // in a comparison.
    static QByteArray Contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
    }

    // A failed ASSERT leaves only this helper, not the test that called it. The file is closed,
    // and its bytes handed over, when the QFile goes out of scope on return.
    void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

// A save that fails at any step before its rename leaves the old backup as it was and no
// other file beside it; one that fails after puts the new one in place, whole, and says so.
TEST_F(BlockFileOnDisk, ASaveThatFailsOnTheDiskKeepsTheOldFile) {
    using Step = test::FailingFileCalls::Step;
    // The step and room go to FailingFileCalls to choose where the save fails; oldKept tells which
    // contents must be in place afterwards.
    struct Row {
        const char* name;
        Step step;
        size_t room;
        const char* says;
        bool oldKept;
    };
    // The system messages are the C library's texts for ENOSPC, EIO and EXDEV, so the error must
    // pass on the cause and not just say that the save failed. Only FolderSyncFails expects the
    // new contents, as its rename has already been done.
    const Row rows[] = {
        {"DiskFullAtOnce", Step::Write, 0, "No space left on device", true},
        {"DiskFullMidway", Step::Write, 100, "No space left on device", true},
        {"WriteLosesBytes", Step::WriteThatLies, 0, "bytes after the write, not the", true},
        {"SyncFails", Step::Sync, 0, "Input/output error", true},
        {"RenameFails", Step::Rename, 0, "Invalid cross-device link", true},
        {"FolderSyncFails", Step::SyncFolder, 0, "Input/output error", false},
    };
    const QString path = Path("before.json");
    const QByteArray old = "the block saved the day before";
    for (const Row& r : rows) {
        // Written anew for each row, so that no row depends on what the one before left at the
        // path.
        WriteFile(path, old);
        test::FailingFileCalls calls(r.step, r.room);
        const QString error = SaveBlockFile(path, Example(), calls);
        EXPECT_TRUE(error.contains(path)) << r.name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(r.says)))
            << r.name << ": " << error.toStdString();
        // Compared byte for byte, so a file half old and half new fails for either value of
        // oldKept.
        EXPECT_EQ(Contents(path), r.oldKept ? old : BlockFileText(Example())) << r.name;
        EXPECT_EQ(Entries(), QStringList({"before.json"})) << r.name;
    }
    // With the same calls succeeding, the new block takes the old one's place.
    test::FailingFileCalls none(Step::Nothing);
    ASSERT_EQ(SaveBlockFile(path, Example(), none), QString());
    EXPECT_EQ(LoadBlockFile(path).saved, Example());
}

TEST_F(BlockFileOnDisk, ASaveThroughALinkWritesTheFileItPointsTo) {
    const QString target = Path("blocks.json");
    const QString link = Path("latest.json");
    WriteFile(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_EQ(SaveBlockFile(link, Example()), QString());
    // A rename onto the link's own name would put a regular file in its place and leave
    // blocks.json old. The link must survive, and the new block is then read from the target
    // directly.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(LoadBlockFile(target).saved, Example());
}

// Only a regular file is read, and nothing else is even opened: a FIFO would wait for a
// writer for ever, a port would have its lines changed.
TEST_F(BlockFileOnDisk, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    struct Row {
        QString path;
        const char* says;
    };
#ifdef _WIN32
    // Windows has no FIFO in its folders; its devices are names of their own.
    const Row rows[] = {
        {QStringLiteral("NUL"), "it is a device, not a saved block file"},
        {QStringLiteral("\\\\.\\COM7"), "it is a device, not a saved block file"},
        {m_dir.path(), "it is a folder"},
    };
#else
    const QString fifo = Path("block.fifo");
    // Nothing ever opens this FIFO for writing, so a loader that opened it to read in the ordinary
    // way would hang the test here instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // The link's own name tells nothing of what it leads to; the kind that counts is the target's.
    const QString linkToFifo = Path("link-to-fifo.json");
    ASSERT_TRUE(QFile::link(fifo, linkToFifo));
    const Row rows[] = {
        {fifo, "it is a FIFO (named pipe), not a saved block file"},
        {linkToFifo, "it is a FIFO (named pipe)"},
        {QStringLiteral("/dev/null"), "it is a device, not a saved block file"},
        {m_dir.path(), "it is a folder"},
    };
#endif
    for (const Row& r : rows) {
        const QString error = LoadBlockFile(r.path).error;
        // The path must be the one the caller gave: for the link, that of the link and not of the
        // FIFO behind it.
        EXPECT_TRUE(error.contains(r.path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(r.says))) << error.toStdString();
    }
}

TEST_F(BlockFileOnDisk, SaveReplacesAnOldFileWholeAndLeavesNoTemporaryFile) {
    const QString path = Path("before.json");
    {
        // The inner block closes the file before the save, so the old text is on disk and no
        // handle is left open on it.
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
    // The target check reports the missing folder beforehand, and the save below must fail by
    // itself too, without creating the folder.
    EXPECT_FALSE(CheckSaveTarget(path).isEmpty());
    const QString error = SaveBlockFile(path, Example());
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(BlockFileOnDisk, SaveTargetMustBeAFileInAFolderThatExists) {
    // An empty string means the target will do. The file does not exist yet, which is no reason to
    // refuse it.
    EXPECT_EQ(CheckSaveTarget(Path("before.json")), QString());
    EXPECT_TRUE(CheckSaveTarget(m_dir.path()).contains(QStringLiteral("folder")));
    EXPECT_TRUE(
        CheckSaveTarget(Path("no/such/before.json")).contains(QStringLiteral("does not exist")));
#ifdef _WIN32
    // Names Windows keeps for its devices in every folder, and the device namespace.
    for (const QString& device : {Path("NUL"), Path("nul.json"), Path("COM3"),
                                  QStringLiteral("\\\\.\\COM12"), QStringLiteral("NUL")}) {
        EXPECT_TRUE(CheckSaveTarget(device).contains(QStringLiteral("a device")))
            << device.toStdString();
    }
    // The port the phone is on, by any of its names, is no file to save to.
    EXPECT_TRUE(CheckSaveTarget(QStringLiteral("\\\\.\\com7"), QStringLiteral("COM7"))
                    .contains(QStringLiteral("the port the phone is on")));
#else
    // The folder /dev exists, so the refusal must come from what the target is, not from where it
    // is.
    EXPECT_TRUE(CheckSaveTarget(QStringLiteral("/dev/null")).contains(QStringLiteral("a device")));
#endif
}

#ifdef _WIN32
// Windows gives every file of a disk one inode number, 0: a file is known there by its
// volume and its index on it, whatever case or separators its name is written in.
TEST_F(BlockFileOnDisk, OneFileIsKnownByItsIndexOnTheVolume) {
    WriteFile(Path("first.json"), "1");
    WriteFile(Path("second.json"), "2");
    EXPECT_FALSE(SameFile(Path("first.json"), Path("second.json")));
    EXPECT_TRUE(SameFile(Path("first.json"), QDir::toNativeSeparators(Path("FIRST.json"))));
    // Neither file exists, so there is no index to compare and the names must decide, with case
    // ignored.
    EXPECT_TRUE(SameFile(Path("later.json"), Path("LATER.JSON")));
    EXPECT_FALSE(SameFile(Path("later.json"), Path("first.json")));
}
#endif

TEST_F(BlockFileOnDisk, LoadNamesTheFileAndTheFault) {
    const QString missing = Path("nothing.json");
    EXPECT_TRUE(LoadBlockFile(missing).error.contains(missing));
    const QString bad = Path("bad.json");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Valid JSON and an object, but without a format, so it gets past the syntax and is refused
    // for what it is.
    file.write("{}");
    // The QFile stays in scope while the file is loaded, so it has to be closed here or the two
    // bytes might still be in its buffer.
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
    // Every row after Same changes one property of Example's block: 5007, five bytes, attribute
    // 01. A size that differs is refused in both directions, longer and shorter.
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
        // The phone's data is 33 hex throughout, unlike Example's. The Same row must still pass,
        // since differing contents are the very reason for a restore; only their length counts.
        phone.Data = ByteString(r.size, '\x33');
        phone.Attr = r.attr;
        const QString error = CheckAgainstPhone(QStringLiteral("b.json"), Example(), phone);
        if (*r.says == '\0') {
            EXPECT_EQ(error, QString()) << r.name;
        } else {
            EXPECT_TRUE(error.contains(QString::fromUtf8(r.says)))
                << r.name << ": " << error.toStdString();
            // Each refusal must also tell the user that the phone was left as it was.
            EXPECT_TRUE(error.contains(QStringLiteral("Nothing was written"))) << r.name;
        }
    }
}

}  // namespace
}  // namespace velmora
