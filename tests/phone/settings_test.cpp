/*
 * Checks what the virtual phone starts from: its command line, the loader image built into it, and
 * its block store. The command-line tests go through one helper that fills a settings object and a
 * message, then look at the result code together with whichever of the two matters for it.
 * Misbehaviour is read back by asking for a step and a request number, since an option may cover
 * just the first few requests. The store tests go from blocks to text or a file and back, and
 * compare whole stores. Refusals are table-driven, each row pairing a bad input with words the
 * message must contain.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "block_store.h"
#include "command_line.h"
#include "line_driver.h"
#include "link/requests.h"
#include "loader_image.h"
#include "support/case_name.h"

namespace velmora::phone {
namespace {

using test::Hex;

// Puts the program name in front of the options, because a command line's first entry is the
// program and not an option. The settings and the message come back through the references.
CommandLine Parse(const QStringList& options, PhoneSettings& settings, QString& message) {
    return ParseCommandLine(QStringList{QStringLiteral("velmora-phone")} + options, settings,
                            message);
}

TEST(PhoneCommandLine, ReadsEverySetting) {
    PhoneSettings s;
    QString message;
    // Each option gets a value unlike its default, so one that was parsed but not stored would
    // show below. The assertion stops the test on a refusal, with the parser's own message as the
    // reason.
    ASSERT_EQ(Parse({"--link",
                     "/tmp/phone",
                     "--trace",
                     "t.txt",
                     "--store",
                     "s.txt",
                     "--exit-on-quit",
                     "--quiet",
                     "--probes",
                     "4",
                     "--no-confirm",
                     "--end-of-read",
                     "2",
                     "--busy-gap",
                     "7",
                     "--pace",
                     "--noise",
                     "30",
                     "--seed",
                     "9",
                     "--silent",
                     "info:3",
                     "--busy",
                     "write-data:2:1",
                     "--stop-after",
                     "commit:5",
                     "--wrong-check",
                     "speed",
                     "--commit-partial",
                     "--off-at",
                     "write-data:3"},
                    s, message),
              CommandLine::Run)
        << message.toStdString();
    EXPECT_EQ(s.linkPath, "/tmp/phone");
    EXPECT_EQ(s.tracePath, "t.txt");
    EXPECT_EQ(s.storePath, "s.txt");
    EXPECT_TRUE(s.exitOnQuit);
    EXPECT_TRUE(s.quiet);
    const Misbehaviour& m = s.misbehaviour;
    EXPECT_EQ(m.answerFromProbe, 4);
    EXPECT_TRUE(m.noConfirm);
    EXPECT_EQ(m.endOfReadAfter, 2);
    EXPECT_EQ(m.busyGapMs, 7);
    EXPECT_TRUE(m.pace);
    EXPECT_EQ(m.noisePercent, 30);
    EXPECT_EQ(m.noiseSeed, 9u);
    EXPECT_TRUE(m.commitPartial);
    // The assertion has to come before the two lines that dereference the value: it is unset when
    // no --off-at is given.
    ASSERT_TRUE(m.switchOffAt);
    EXPECT_EQ(m.switchOffAt->step, Step::WriteData);
    EXPECT_EQ(m.switchOffAt->nth, 3);

    // Counts limit a fault to the first requests of its step.
    EXPECT_TRUE(m.For(Step::Info, 3).silent);
    // "info:3" covers requests 1 to 3, so the third is silent and the fourth is answered.
    EXPECT_FALSE(m.For(Step::Info, 4).silent);
    // "write-data:2:1" reads as two busy replies for the first one request: request 1 gets 2,
    // request 2 gets 0.
    EXPECT_EQ(m.For(Step::WriteData, 1).busy, 2);
    EXPECT_EQ(m.For(Step::WriteData, 2).busy, 0);
    // "commit:5" has no count after the 5 bytes, so the fault holds for any request number; 100
    // stands for a late one.
    EXPECT_EQ(m.For(Step::Commit, 100).stopAfter, 5);
    EXPECT_TRUE(m.For(Step::Speed, 1).wrongCheck);
    // No option above names this step, so a fault given for one step must not leak into another.
    EXPECT_TRUE(m.For(Step::BlockInfo, 1).Clean());
}

TEST(PhoneCommandLine, WithoutOptionsThePhoneBehaves) {
    PhoneSettings s;
    QString message;
    ASSERT_EQ(Parse({}, s, message), CommandLine::Run);
    // Walks the steps by number from 0 to kStepCount - 1, so a step added within that count is
    // checked here without a change to the test.
    for (int step = 0; step < kStepCount; ++step) {
        EXPECT_TRUE(s.misbehaviour.For(static_cast<Step>(step), 1).Clean());
    }
    // 1 means the very first probe is answered, which is why --probes refuses 0.
    EXPECT_EQ(s.misbehaviour.answerFromProbe, 1);
    // -1 marks the option as not given; a count such as the 2 in the test above turns it on.
    EXPECT_EQ(s.misbehaviour.endOfReadAfter, -1);
    EXPECT_FALSE(s.misbehaviour.pace);
    EXPECT_FALSE(s.misbehaviour.commitPartial);
    EXPECT_FALSE(s.misbehaviour.switchOffAt);
}

TEST(PhoneCommandLine, HelpNamesTheStepsAndTheTraceForm) {
    PhoneSettings s;
    QString message;
    ASSERT_EQ(Parse({"--help"}, s, message), CommandLine::Help);
    // A sample of the help, matched as substrings, so the order and layout of the text are free to
    // change.
    for (const char* text :
         {"--silent", "--wrong-kind", "--wrong-cmd", "--wrong-trailer", "--wrong-check", "--short",
          "--stop-after", "--busy", "--end-of-read", "--no-confirm", "--pace", "--noise",
          "--probes", "block-data", "write-info", "<ns> rx <baud> <hex bytes>"}) {
        EXPECT_TRUE(message.contains(QLatin1String(text))) << text;
    }
}

// The help names the program and what it is, whatever process reads the command line (the
// phone reads it before it has an application), and fits a terminal of 80 columns (the
// parser lays the options' texts out in lines of up to 80 characters).
TEST(PhoneCommandLine, HelpNamesTheProgramAndFitsEightyColumns) {
    PhoneSettings s;
    QString message;
    ASSERT_EQ(Parse({"--help"}, s, message), CommandLine::Help);
    // The newline is part of the match: nothing may precede the usage line or follow "[options]"
    // on it.
    EXPECT_TRUE(message.startsWith(QLatin1String("Usage: velmora-phone [options]\n")))
        << message.left(80).toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("the virtual phone of Velmora")));
    EXPECT_TRUE(message.contains(QLatin1String("Exit codes: 0")));
    // Splitting at newlines measures each printed line by itself; 80 characters pass and 81 fail.
    for (const QString& line : message.split(QLatin1Char('\n'))) {
        EXPECT_LE(line.size(), 80) << line.toStdString();
    }
}

struct BadLine {
    // The options without the program name, which Parse adds.
    QStringList options;
    const char* said;  // a part of the message
};

class BadCommandLines : public ::testing::TestWithParam<BadLine> {};

// Both halves matter: the result must be Error, not Run or Help, and the message must say what was
// wrong with this particular input.
TEST_P(BadCommandLines, AreRefusedWithAReason) {
    PhoneSettings s;
    QString message;
    EXPECT_EQ(Parse(GetParam().options, s, message), CommandLine::Error);
    EXPECT_TRUE(message.contains(QLatin1String(GetParam().said))) << message.toStdString();
}

// The rows separate the ways an option can fail: an unknown step, a step the fault cannot apply
// to, a missing or surplus part, and a number out of range. For --busy, "info:2" has the wrong
// step, "commit" lacks its number, and "commit:0" has one below the minimum of 1.
INSTANTIATE_TEST_SUITE_P(
    Phone, BadCommandLines,
    ::testing::Values(BadLine{{"--silent", "nowhere"}, "unknown step \"nowhere\""},
                      BadLine{{"--wrong-kind", "boot"}, "does not apply to the step boot"},
                      BadLine{{"--short", "contrast"}, "does not apply to the step contrast"},
                      BadLine{{"--busy", "info:2"}, "does not apply to the step info"},
                      BadLine{{"--busy", "commit"}, "STEP:N[:COUNT]"},
                      BadLine{{"--busy", "commit:0"}, "busy replies (1 or more)"},
                      BadLine{{"--stop-after", "info"}, "STEP:BYTES[:COUNT]"},
                      BadLine{{"--stop-after", "info:x"}, "is not a count of bytes"},
                      BadLine{{"--silent", "info:0"}, "is not a count of requests"},
                      BadLine{{"--silent", "info:1:2"}, "STEP[:COUNT]"},
                      BadLine{{"--noise", "101"}, "--noise takes a number from 0 to 100"},
                      BadLine{{"--probes", "0"}, "--probes takes a number from 1"},
                      BadLine{{"--off-at", "nowhere"}, "unknown step \"nowhere\""},
                      BadLine{{"--off-at", "write-data:0"}, "not a request's number"},
                      BadLine{{"--off-at", "write-data:1:2"}, "STEP[:N]"},
                      BadLine{{"--no-such-option"}, "no-such-option"},
                      BadLine{{"/dev/ttyS0"}, "every setting is an option"}),
    [](const auto& info) {
        // GoogleTest wants parameter names that are unique and made of letters, digits and
        // underscores, so the joined options go through WordsName. Two rows with the same options
        // would clash.
        return test::WordsName(info.param.options.join(QLatin1Char(' ')).toStdString());
    });

// Size, both ends and the XOR of all bytes together pin the image. The XOR must equal the check
// byte that the power tests send after the upload; with a changed image the two would no longer
// agree.
TEST(PhoneLoaderImage, IsTheProgramsResource) {
    const ByteString image = LoaderImage();
    ASSERT_EQ(image.size(), 104);
    EXPECT_EQ(image.left(4), Hex("A5 5A A5 A5"));
    EXPECT_EQ(image.right(4), Hex("B7 48 B7 B7"));
    EXPECT_EQ(XorSum(image), kLoaderCheckByte);
}

// The first byte 0x20 is a contrast of 32, inside the 0 to 63 that a contrast read accepts. The
// pointer is checked before use because Find reports a missing block as null.
TEST(PhoneBlockStore, DefaultHoldsBlock5007WithAValidContrast) {
    const BlockStore store = BlockStore::Default();
    ASSERT_EQ(store.Blocks().size(), 1u);
    const StoredBlock* block = store.Find(kContrastBlock);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->data.size(), 45);
    EXPECT_EQ(ByteAt(block->data, 0), 0x20);
    EXPECT_EQ(block->attr, 0);
}

// The two added blocks take the edges of the form: a negative number with no data, whose line ends
// right after "data" without a trailing space, and bytes 00 and FF written as two hex digits each.
TEST(PhoneBlockStore, TextFormRoundTrips) {
    BlockStore store = BlockStore::Default();
    store.Put(-3, StoredBlock{0xFF, {}});
    store.Put(12, StoredBlock{0x0A, Hex("00 FF 10")});
    const QString text = store.ToText();
    EXPECT_TRUE(text.contains(QLatin1String("block 12 attr 0A data 00 FF 10\n")));
    EXPECT_TRUE(text.contains(QLatin1String("block -3 attr FF data\n")));
    // Starts without the default block, so what the comparison finds must have come from the text.
    BlockStore back;
    QString error;
    ASSERT_TRUE(back.FromText(text, error)) << error.toStdString();
    EXPECT_EQ(back, store);
}

struct BadStore {
    const char* text;
    const char* said;
};

class BadStores : public ::testing::TestWithParam<BadStore> {};

// The store holds the default block beforehand, so a refusal that cleared or half filled it would
// be caught by the last comparison.
TEST_P(BadStores, AreRefusedNamingTheLine) {
    BlockStore store = BlockStore::Default();
    QString error;
    EXPECT_FALSE(store.FromText(QString::fromLatin1(GetParam().text), error));
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().said))) << error.toStdString();
    EXPECT_EQ(store, BlockStore::Default());  // a bad file changes nothing
}

INSTANTIATE_TEST_SUITE_P(
    Phone, BadStores,
    ::testing::Values(BadStore{"# blocks\nblock 5007 attr 00 data 20 GG\n", "line 2: \"GG\""},
                      BadStore{"block 5007 data 20\n", "line 1 is not of the form"},
                      BadStore{"block 40000 attr 00 data\n", "no block number"},
                      BadStore{"block 1 attr 100 data\n", "attribute \"100\""},
                      BadStore{"block 1 attr 00 data 01\nblock 1 attr 00 data 02\n",
                               "line 2: block 1 is given twice"}),
    [](const auto& info) { return test::WordsName(info.param.said); });

TEST(PhoneBlockStore, FileRoundTripsAndTellsWhatIsWrong) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("store.txt"));
    BlockStore store = BlockStore::Default();
    store.Put(7, StoredBlock{0x01, Hex("02")});
    QString error;
    ASSERT_TRUE(store.Save(path, error)) << error.toStdString();
    BlockStore loaded;
    ASSERT_TRUE(loaded.Load(path, error)) << error.toStdString();
    EXPECT_EQ(loaded, store);

    QFile file(path);
    // Appending keeps the good lines, so the refusal can come from nothing but the new last line.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("block 8 attr zz data\n");
    // Closing flushes the buffered line to disk; without it Load could read the file as it was
    // before.
    file.close();
    EXPECT_FALSE(loaded.Load(path, error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("remove it"))) << error.toStdString();
    // A file that is not there is a failure too, not an empty store.
    EXPECT_FALSE(loaded.Load(dir.filePath(QStringLiteral("missing.txt")), error));
}

}  // namespace
}  // namespace velmora::phone
