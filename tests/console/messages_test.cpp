// What the command line tells a bench when a run fails: the real program against the
// misbehaving virtual phone, each failure judged on its message (the shell's words, not the
// window's buttons, steps and notations) and on --json's object of the failure.
#include <gtest/gtest.h>
#include <signal.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>

#include "program_runs.h"
#include "support/hex.h"

namespace velmora::cli {
namespace {

// Milliseconds for one run of the program, from start to exit. A row's own waiting has to fit
// inside it: the row with --wait 1 spends a second before it gives up.
constexpr int kRunDeadlineMs = 10000;
constexpr int kTraceDeadlineMs = 10000;
// Goes into the phone's store as a number and is expected back in the JSON as the two-digit hex
// text "03", so the two have to be changed together.
constexpr quint8 kStoredAttr = 0x03;

// Words of the window that mean nothing in a shell: its buttons and steps, the box's
// notation of a byte, the system's text for a call on a vanished device.
const char* const kWindowWords[] = {"Init",          "skip this block",
                                    "retry reading", "retry writing",
                                    "abort whole",   "&H",
                                    "System error",  "..."};

// The keys every failure's object has; a block's keys come besides them once it was read.
const QStringList kFailureKeys = {"error", "exit", "meaning", "port", "verified", "written"};
// Kept in alphabetical order, but appending them to kFailureKeys breaks the order of the whole
// ("attr" would follow "written"), so the joined list is sorted before it is compared.
const QStringList kBlockKeys = {"attr", "block", "contrast", "data"};

class Failures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The store has to be on disk before a test starts the phone, which each test does itself
        // because the options differ. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(
            e2e::WritePhoneStore(m_phone.StorePath(), kContrastBlock, StoredData(), kStoredAttr));
    }

    // The run's stderr in the shell's words, its last line the problem that --json's error
    // repeats; the object parsed, its keys in alphabetical order on one line.
    QJsonObject JudgeFailure(const Ended& run, int exitCode, const QString& label) {
        // EXPECT rather than ASSERT throughout: a fatal assertion can only return from a void
        // function, and this one hands the object back.
        EXPECT_EQ(run.exitCode, exitCode) << label.toStdString() << "\n" << Show(run);
        for (const char* words : kWindowWords) {
            // Searches the whole of stderr, so the progress lines are judged as well as the final
            // message.
            EXPECT_FALSE(run.err.contains(QLatin1String(words)))
                << label.toStdString() << ": \"" << words << "\" in\n"
                << Show(run);
        }
        // One newline, and that at the very end, means stdout holds a single line and nothing was
        // printed around the object.
        EXPECT_TRUE(run.out.endsWith(QLatin1Char('\n')) && run.out.count(QLatin1Char('\n')) == 1)
            << label.toStdString() << ": " << run.out.toStdString();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError)
            << label.toStdString() << ": " << run.out.toStdString();
        // If parsing failed this is an empty object, so the checks below fail one by one instead
        // of crashing.
        const QJsonObject o = document.object();
        QStringList keys = o.keys();
        keys.sort();
        // QJsonObject keeps its keys sorted, so writing it out again gives the alphabetical form.
        // An output such as {"exit":76,"error":"x"} would come back with "error" first and differ;
        // extra spaces between the tokens would differ too.
        EXPECT_EQ(QJsonDocument(o).toJson(QJsonDocument::Compact).trimmed(),
                  run.out.toUtf8().trimmed())
            << label.toStdString() << ": not in alphabetical order";
        // Compared as a JSON value, so the text "76" in place of the number 76 fails.
        EXPECT_EQ(o.value("exit"), QJsonValue(exitCode)) << label.toStdString();
        const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_FALSE(lines.isEmpty()) << label.toStdString();
        // The check above does not stop the function, and last() must not be called on an empty
        // list.
        if (!lines.isEmpty()) {
            // The error has to fit on one line: with a line break in it, the last line of stderr
            // would hold only its tail and the comparison would fail.
            EXPECT_EQ(QStringLiteral("velmora: ") + o.value("error").toString(), lines.last())
                << label.toStdString();
        }
        return o;
    }

    // Declared before m_phone, whose initializer takes its path. Members are destroyed in reverse
    // order, so the phone goes before its directory is removed.
    QTemporaryDir m_dir;
    Phone m_phone{m_dir.path()};
};

// The rows below fill this by position, so a new or moved field means changing each of them.
struct Failure {
    const char* name;
    QStringList phoneOptions;
    QStringList arguments;  // --port and the phone's device, and --json, come after them
    int exitCode;
    QStringList says;     // all of these, on stderr and in --json's error
    const char* meaning;  // in --json's meaning
    bool blockSeen;       // the phone handed the block out whole: --json carries it
    bool written;
};

// googletest finds this by the argument's namespace and prints the row's name in its reports;
// without it the struct would be shown as raw bytes.
void PrintTo(const Failure& f, std::ostream* os) {
    *os << f.name;
}

// Failures already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FailedRun : public Failures, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailedRun, SaysWhatHappenedAndWhatToDoInTheShellsWordsAndAsJson) {
    const Failure& f = GetParam();
    ASSERT_TRUE(m_phone.Start(f.phoneOptions)) << m_phone.Error().toStdString();
    // The row is const and << appends in place, hence the copy.
    const Ended run = RunVelmora(QStringList(f.arguments) << "--json"
                                                          << "--port" << m_phone.Device(),
                                 kRunDeadlineMs);
    const QJsonObject o = JudgeFailure(run, f.exitCode, QString::fromLatin1(f.name));
    for (const QString& words : f.says) {
        // The words may stand on any line of stderr, not just the last, so a row can also ask for
        // progress such as "retrying (round 1 of 1)".
        EXPECT_TRUE(run.err.contains(words)) << words.toStdString() << "\n" << Show(run);
    }
    EXPECT_TRUE(o.value("meaning").toString().contains(QLatin1String(f.meaning)))
        << o.value("meaning").toString().toStdString();
    EXPECT_EQ(o.value("port").toString(), m_phone.Device());
    // Comparing values instead of calling toBool() makes a missing key fail; toBool() would turn
    // it into false.
    EXPECT_EQ(o.value("written"), QJsonValue(f.written));
    EXPECT_EQ(o.value("verified"), QJsonValue(false));
    QStringList expected = kFailureKeys;
    if (f.blockSeen) {
        expected += kBlockKeys;
    }
    expected.sort();
    QStringList keys = o.keys();
    keys.sort();
    // Equality, not containment: a block key in a failure that came before the block was read
    // fails the row as surely as a missing one.
    EXPECT_EQ(keys, expected);
    if (f.blockSeen) {
        // As the phone handed it out last: before the write, or as read back after it.
        EXPECT_EQ(o.value("block").toInt(), kContrastBlock);
        // Holds for the write rows too. With "--forget commit" the run writes 42 (0x2A), yet the
        // read-back still gives the stored contrast, and that is what the object must carry.
        EXPECT_EQ(o.value("contrast").toInt(), kStoredContrast);
        EXPECT_EQ(o.value("attr").toString(), QStringLiteral("03"));
        EXPECT_EQ(o.value("data").toString(), test::HexText(StoredData()));
    }
}

// The rows follow a run from first contact to read-back, each disturbing one exchange. The first
// five fail before the block is whole, the next two after reading but before writing, and only the
// last has written set. With --retries 0 the first failed round ends the run; with --retries 1 one
// more round is announced before giving up. The row names become test names, so they must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Phone, FailedRun,
    ::testing::Values(
        Failure{"no_phone_within_wait",
                {"--silent", "boot"},
                {"read", "--wait", "1"},
                69,
                {"No phone answered within 1 s", "run the command again"},
                "no phone answered",
                false,
                false},
        Failure{"loader_not_confirmed",
                {"--no-confirm"},
                {"read"},
                76,
                {"did not confirm the loader (error №2)", "Switch the phone off",
                 "run the command again"},
                "the phone's answers failed",
                false,
                false},
        Failure{"info_never_answered",
                {"--silent", "info"},
                {"read"},
                76,
                {"did not answer the info request", "run the command again"},
                "the phone's answers failed",
                false,
                false},
        Failure{"chunk_read_given_up",
                {"--wrong-cmd", "block-data"},
                {"read", "--retries", "0"},
                76,
                {"Reading block 5007: the phone gave no good answer to BlockDataQuery (error №6).",
                 "giving up (--retries 0)", "Block 5007 could not be read", "Nothing was written",
                 "run the command again", "--retries"},
                "the phone's answers failed",
                false,
                false},
        Failure{"chunk_read_given_up_after_a_round",
                {"--wrong-trailer", "block-info"},
                {"read", "--retries", "1"},
                76,
                {"Reading block 5007: the phone gave no good answer to BlockInfoQuery (error №5).",
                 "retrying (round 1 of 1)", "giving up after 1 rounds of retries (--retries)"},
                "the phone's answers failed",
                false,
                false},
        Failure{"live_contrast_answered_wrongly",
                {"--wrong-kind", "contrast"},
                {"write", "40"},
                76,
                {"wrong answer to SetContrastQuery (error №7)", "nothing was written",
                 "stays in its service mode", "switch it off", "run the command again"},
                "the phone's answers failed",
                true,
                false},
        Failure{"write_announcement_given_up",
                {"--wrong-cmd", "write-info"},
                {"write", "42", "--retries", "0"},
                76,
                {"Writing block 5007: the phone gave no good answer to WBlockInfoQuery (error "
                 "№15).",
                 "giving up (--retries 0)"},
                "the phone's answers failed",
                true,
                false},
        Failure{"read_back_differs",
                {"--forget", "commit"},
                {"write", "42"},
                76,
                {"Block 5007 read back: the phone holds 0x11 at byte 0, where 0x2A was written.",
                 "Run the command again"},
                "the block read back differs",
                true,
                true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Failures, AFileToRestoreThatCannotBeReadIsAFailureObjectWithoutABlock) {
    // A phone without any misbehaviour, so the missing file is the only cause the run can fail
    // for.
    ASSERT_TRUE(m_phone.Start({})) << m_phone.Error().toStdString();
    const Ended run =
        RunVelmora({QStringLiteral("restore"), m_dir.filePath("missing.json"),
                    QStringLiteral("--json"), QStringLiteral("--port"), m_phone.Device()},
                   kRunDeadlineMs);
    const QJsonObject o = JudgeFailure(run, 65, QStringLiteral("missing file"));
    EXPECT_TRUE(o.value("error").toString().contains(QLatin1String("missing.json")));
    EXPECT_TRUE(o.value("meaning").toString().contains(QLatin1String("file to restore")));
    QStringList keys = o.keys();
    keys.sort();
    EXPECT_EQ(keys, kFailureKeys);
}

TEST_F(Failures, APortThatGoesAwayIsToldAsAnUnpluggedCableWithTheNextStep) {
    ASSERT_TRUE(m_phone.Start({QStringLiteral("--silent"), QStringLiteral("block-data")}))
        << m_phone.Error().toStdString();
    // Started without waiting for its end, unlike RunVelmora, so that the test can act while the
    // read is under way.
    Velmora velmora;
    ASSERT_TRUE(velmora.Start({QStringLiteral("read"), QStringLiteral("--json"),
                               QStringLiteral("--port"), m_phone.Device()}));
    // The phone may only be killed once a BlockDataQuery has arrived. As it stays silent to that
    // request, the program is then waiting in the middle of the read; killed earlier, the run
    // could fail at another step.
    ASSERT_TRUE(m_phone.WaitForTrace(
        [](const test::PhoneTrace& t) {
            const QStringList requests = test::Requests(t);
            return std::any_of(requests.begin(), requests.end(), [](const QString& r) {
                return r.startsWith(QLatin1String("BlockDataQuery"));
            });
        },
        kTraceDeadlineMs));
    // SIGKILL cannot be caught, so the phone gets no chance to answer or close down in order, and
    // the system closes whatever it held open.
    ASSERT_EQ(::kill(static_cast<pid_t>(m_phone.Pid()), SIGKILL), 0);
    const Ended run = velmora.Finish(kRunDeadlineMs);
    const QJsonObject o = JudgeFailure(run, 74, QStringLiteral("port lost"));
    for (const char* words : {"went away", "unplugged", "Plug it in again", "switch the phone off",
                              "run the command again"}) {
        // Looked for in the JSON error itself, so the whole advice has to be in the final message
        // and not spread over earlier lines.
        EXPECT_TRUE(o.value("error").toString().contains(QLatin1String(words))) << words << "\n"
                                                                                << Show(run);
    }
    EXPECT_TRUE(o.value("error").toString().contains(m_phone.Device()));
    // No chunk was ever answered, so there are no block bytes to report.
    EXPECT_FALSE(o.contains("data"));
}

}  // namespace
}  // namespace velmora::cli
