// The commands as a bench runs them: the real program as a child process with no display,
// against the virtual phone on a pseudo-terminal, each run checked on what it printed, its
// exit code, the phone's trace of the line and the block the phone stored.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "program_runs.h"
#include "support/hex.h"
#include "support/sent_stream.h"

namespace velmora::cli {
namespace {

// A healthy run takes a few hundred milliseconds (the boot exchange's two pauses of 100 ms
// and the line); the deadline only turns a hang into a failure.
constexpr int kRunDeadlineMs = 10000;
constexpr int kTraceDeadlineMs = 10000;
// A run that waits out one commit's reply (5 s) before it goes on.
constexpr int kLongRunDeadlineMs = 20000;

constexpr quint8 kStoredAttr = 0x03;
constexpr char kInfoReply[] = "02 05 07 14 56 4D 01 AA";
// After the commit: the block read back (its info, two chunks of a 45-byte block), the quit.
constexpr char kReadBackThenQuit[] = "BlockInfoQuery BlockDataQuery BlockDataQuery QuitQuery";

using test::HexText;
using test::PhoneTrace;
using test::Requests;

bool HasRequest(const PhoneTrace& trace, const QString& name) {
    const QStringList requests = Requests(trace);
    return std::any_of(requests.begin(), requests.end(), [&](const QString& r) {
        return r.startsWith(name + QLatin1Char(' ')) || r == name;
    });
}

int CountRequests(const PhoneTrace& trace, const QString& name) {
    const QStringList requests = Requests(trace);
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const QString& r) {
        return r.section(QLatin1Char(' '), 0, 0) == name;
    }));
}

// The requests by name only, in order.
QStringList RequestNames(const PhoneTrace& trace) {
    QStringList names;
    for (const QString& r : Requests(trace)) {
        names << r.section(QLatin1Char(' '), 0, 0);
    }
    return names;
}

bool AnyWriteRequest(const PhoneTrace& trace) {
    return HasRequest(trace, QStringLiteral("WBlockInfoQuery")) ||
           HasRequest(trace, QStringLiteral("WBlockDataQuery")) ||
           HasRequest(trace, QStringLiteral("WBlockOKQuery"));
}

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(
            e2e::WritePhoneStore(m_phone.StorePath(), kContrastBlock, StoredData(), kStoredAttr));
    }

    void StartPhone(const QStringList& options = {}) {
        ASSERT_TRUE(m_phone.Start(options)) << m_phone.Error().toStdString();
    }

    // The command with --port and the phone's device after it.
    Ended Run(QStringList arguments, int deadlineMs = kRunDeadlineMs) {
        arguments << QStringLiteral("--port") << m_phone.Device();
        return RunVelmora(arguments, deadlineMs);
    }

    // A silent phone, and a read that holds its port, probing, until SIGINT.
    void HoldThePort(Velmora& holder) {
        StartPhone({QStringLiteral("--silent"), QStringLiteral("boot")});
        ASSERT_TRUE(
            holder.Start({QStringLiteral("read"), QStringLiteral("--port"), m_phone.Device()}));
        ASSERT_TRUE(m_phone.WaitForTrace(
            [](const PhoneTrace& t) { return HasRequest(t, QStringLiteral("Probe")); },
            kTraceDeadlineMs));
    }

    // The phone's trace with everything the program sent in it.
    PhoneTrace SettledTrace() { return m_phone.Settled(kTraceDeadlineMs).value_or(PhoneTrace{}); }

    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // A saved block file as --save writes it, for restore.
    QString SavedFile(const char* name, int number, quint8 attr, const QByteArray& data) {
        QJsonObject o;
        o[QStringLiteral("format")] = QStringLiteral("velmora-block");
        o[QStringLiteral("version")] = 1;
        o[QStringLiteral("block")] = number;
        o[QStringLiteral("attr")] = HexText(QByteArray(1, static_cast<char>(attr)));
        o[QStringLiteral("size")] = static_cast<int>(data.size());
        o[QStringLiteral("data")] = HexText(data);
        o[QStringLiteral("info")] = QString::fromLatin1(kInfoReply);
        o[QStringLiteral("port")] = QStringLiteral("/dev/ttyUSB0");
        o[QStringLiteral("saved")] = QStringLiteral("2026-11-01T09:30:00.000Z");
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(o).toJson());
        return file.fileName();
    }

    // The phone ends and its store must still hold the block it started with.
    void ExpectStoreUnchanged() {
        const std::optional<e2e::PhoneBlock> stored = m_phone.StopAndReadStore();
        ASSERT_TRUE(stored);
        EXPECT_EQ(HexText(stored->data), HexText(StoredData()));
        EXPECT_EQ(stored->attr, kStoredAttr);
    }

    QTemporaryDir m_dir;
    Phone m_phone{m_dir.path()};
};

TEST_F(Commands, ReadPrintsTheContrastAloneAndTakesThePhoneOutOfServiceMode) {
    StartPhone();
    const Ended run = Run({QStringLiteral("read")});
    ASSERT_EQ(run.exitCode, 0) << Show(run);
    EXPECT_EQ(run.out, QStringLiteral("17\n"));
    for (const char* stage : {"boot ROM answered", "loader accepted", "service mode at 115200",
                              "block 5007 read: 45 bytes, contrast 17", "quit"}) {
        EXPECT_TRUE(run.err.contains(QLatin1String(stage))) << stage << "\n" << Show(run);
    }
    const PhoneTrace trace = SettledTrace();
    EXPECT_FALSE(AnyWriteRequest(trace));
    EXPECT_FALSE(HasRequest(trace, QStringLiteral("SetContrastQuery")));
    ASSERT_FALSE(Requests(trace).isEmpty());
    EXPECT_EQ(Requests(trace).back(), QStringLiteral("QuitQuery"));

    // -q: the same data, and nothing on stderr.
    const Ended quiet = Run({QStringLiteral("read"), QStringLiteral("-q")});
    EXPECT_EQ(quiet.exitCode, 0) << Show(quiet);
    EXPECT_EQ(quiet.out, QStringLiteral("17\n"));
    EXPECT_EQ(quiet.err, QString());
    ExpectStoreUnchanged();
}

TEST_F(Commands, ReadAsJsonGivesTheWholeBlockAndTracesTheLine) {
    StartPhone();
    const QString lineTrace = Path("velmora-trace.txt");
    const Ended run = Run(
        {QStringLiteral("read"), QStringLiteral("--json"), QStringLiteral("--trace"), lineTrace});
    ASSERT_EQ(run.exitCode, 0) << Show(run);
    ASSERT_TRUE(run.out.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(run.out.count(QLatin1Char('\n')), 1) << run.out.toStdString();
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    EXPECT_EQ(o.value("port").toString(), m_phone.Device());
    EXPECT_EQ(o.value("contrast").toInt(), kStoredContrast);
    EXPECT_EQ(o.value("block").toInt(), kContrastBlock);
    EXPECT_EQ(o.value("attr").toString(), QStringLiteral("03"));
    EXPECT_EQ(o.value("data").toString(), HexText(StoredData()));
    EXPECT_EQ(o.value("written"), QJsonValue(false));
    EXPECT_EQ(o.value("verified"), QJsonValue(false));

    QFile file(lineTrace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << lineTrace.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString& event :
         {QStringLiteral(" open %1 57600,n,8,1").arg(m_phone.Device()),
          QStringLiteral(" open %1 115200,n,8,1").arg(m_phone.Device()),
          QStringLiteral(" req Probe"), QStringLiteral(" req InfoQuery"),
          QStringLiteral(" tx 02 01 03 14"), QStringLiteral(" rx 02 05 07 14 56 4D 01 AA"),
          QStringLiteral(" reply InfoQuery good"),
          QStringLiteral(" req BlockDataQuery block=5007 offset=30 count=15"),
          QStringLiteral(" wait reply"), QStringLiteral(" req QuitQuery"),
          QStringLiteral(" close %1").arg(m_phone.Device())}) {
        EXPECT_TRUE(text.contains(event)) << event.toStdString() << " not in\n"
                                          << text.toStdString();
    }
}

TEST_F(Commands, WriteShowsTheValueStoresItAndReadsTheBlockBack) {
    StartPhone();
    const Ended run =
        Run({QStringLiteral("write"), QStringLiteral("42"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << Show(run);
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(o.value("contrast").toInt(), 42) << run.out.toStdString();
    EXPECT_EQ(o.value("written"), QJsonValue(true));
    EXPECT_EQ(o.value("verified"), QJsonValue(true));
    EXPECT_TRUE(run.err.contains(QLatin1String("block 5007 checked"))) << Show(run);

    // The live command, the write, then the read-back, then the quit.
    const PhoneTrace trace = SettledTrace();
    EXPECT_TRUE(HasRequest(trace, QStringLiteral("SetContrastQuery value=42")));
    const QStringList names = RequestNames(trace);
    const qsizetype commit = names.lastIndexOf(QStringLiteral("WBlockOKQuery"));
    ASSERT_GE(commit, 0) << names.join(' ').toStdString();
    EXPECT_EQ(names.mid(commit + 1).join(' ').toStdString(), kReadBackThenQuit)
        << names.join(' ').toStdString();
    EXPECT_EQ(CountRequests(trace, QStringLiteral("WBlockOKQuery")), 1);

    QByteArray expected = StoredData();
    expected[0] = 42;
    const std::optional<e2e::PhoneBlock> stored = m_phone.StopAndReadStore();
    ASSERT_TRUE(stored);
    EXPECT_EQ(HexText(stored->data), HexText(expected));
    EXPECT_EQ(stored->attr, kStoredAttr);
}

TEST_F(Commands, SaveBeforeAWriteThenRestorePutsTheSavedBytesBack) {
    StartPhone();
    const QString saved = Path("before.json");
    const Ended write =
        Run({QStringLiteral("write"), QStringLiteral("50"), QStringLiteral("--save"), saved});
    ASSERT_EQ(write.exitCode, 0) << Show(write);

    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(o.value("format").toString(), QStringLiteral("velmora-block"));
    EXPECT_EQ(o.value("block").toInt(), kContrastBlock);
    EXPECT_EQ(o.value("attr").toString(), QStringLiteral("03"));
    EXPECT_EQ(o.value("size").toInt(), 45);
    EXPECT_EQ(o.value("data").toString(), HexText(StoredData()));  // as read, before the write
    EXPECT_EQ(o.value("info").toString(), QString::fromLatin1(kInfoReply));
    EXPECT_EQ(o.value("port").toString(), m_phone.Device());
    EXPECT_TRUE(o.value("saved").toString().endsWith(QLatin1Char('Z')));
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"before.json?*"}, QDir::Files).isEmpty())
        << "the temporary file is left over";

    const Ended restore = Run({QStringLiteral("restore"), saved});
    ASSERT_EQ(restore.exitCode, 0) << Show(restore);
    EXPECT_EQ(restore.out, QStringLiteral("17\n"));
    EXPECT_TRUE(restore.err.contains(QLatin1String("block 5007 checked"))) << Show(restore);
    ExpectStoreUnchanged();  // the store is back to the saved bytes
}

// restore refuses a file that does not fit the phone's block before anything is written.
struct Misfit {
    const char* name;
    int block;
    quint8 attr;
    int size;
    const char* says;
};

void PrintTo(const Misfit& m, std::ostream* os) {
    *os << m.name;
}

class RestoreRefused : public Commands, public ::testing::WithParamInterface<Misfit> {};

TEST_P(RestoreRefused, WithExit65AndNothingWritten) {
    const Misfit& m = GetParam();
    StartPhone();
    const QString file =
        SavedFile("misfit.json", m.block, m.attr, StoredData().left(m.size).replace(0, 1, "\x05"));
    const Ended run = Run({QStringLiteral("restore"), file});
    EXPECT_EQ(run.exitCode, 65) << Show(run);
    EXPECT_TRUE(run.err.contains(file)) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String(m.says))) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String("Nothing was written"))) << Show(run);
    EXPECT_TRUE(run.out.isEmpty());
    const PhoneTrace trace = SettledTrace();
    EXPECT_FALSE(AnyWriteRequest(trace)) << RequestNames(trace).join(' ').toStdString();
    ASSERT_FALSE(Requests(trace).isEmpty());
    EXPECT_EQ(Requests(trace).back(), QStringLiteral("QuitQuery"));
    ExpectStoreUnchanged();
}

INSTANTIATE_TEST_SUITE_P(
    Files, RestoreRefused,
    ::testing::Values(Misfit{"size", kContrastBlock, kStoredAttr, 44, "holds 44 bytes"},
                      Misfit{"attribute", kContrastBlock, 0x00, 45, "its attribute is 00"},
                      Misfit{"block_the_phone_lacks", 5008, kStoredAttr, 45, "block 5008"}),
    [](const auto& info) { return std::string(info.param.name); });

// What was on the line when a run failed.
enum class Sent {
    Nothing,     // the port was not even written to
    ProbesOnly,  // nothing but probes
    Boot,        // the boot exchange, no frame after it
    Frames,      // the loader ran
};

struct Failure {
    const char* name;
    QStringList phoneOptions;
    QStringList arguments;  // "{port}" and "{dir}" are put in
    int exitCode;
    const char* says;
    Sent sent;
};

void PrintTo(const Failure& f, std::ostream* os) {
    *os << f.name;
}

class ExitCode : public Commands, public ::testing::WithParamInterface<Failure> {};

TEST_P(ExitCode, NamesWhatFailedAndChangesNothing) {
    const Failure& f = GetParam();
    StartPhone(f.phoneOptions);
    QFile notABlock(Path("not-a-block.json"));
    ASSERT_TRUE(notABlock.open(QIODevice::WriteOnly));
    notABlock.write("block 5007 attr 03 data 11 81 82\n");
    notABlock.close();
    QStringList arguments;
    for (QString a : f.arguments) {
        arguments << a.replace(QLatin1String("{port}"), m_phone.Device())
                         .replace(QLatin1String("{dir}"), m_dir.path());
    }

    const Ended run = RunVelmora(arguments, kRunDeadlineMs);
    EXPECT_EQ(run.exitCode, f.exitCode) << Show(run);
    EXPECT_TRUE(run.out.isEmpty()) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String(f.says))) << f.says << "\n" << Show(run);

    const PhoneTrace trace = SettledTrace();
    const test::SentStream sent = test::DecodeSentStream(trace);
    EXPECT_EQ(sent.problem, QString()) << sent.problem.toStdString();
    switch (f.sent) {
        case Sent::Nothing:
            EXPECT_TRUE(test::BytesOnLine(trace, test::TraceKind::FromProgram).isEmpty());
            break;
        case Sent::ProbesOnly:
            EXPECT_GT(sent.probes, 0);
            EXPECT_TRUE(sent.upload.isEmpty());
            break;
        case Sent::Boot:
            EXPECT_TRUE(sent.checkByteSent);
            EXPECT_TRUE(sent.frames.empty());
            break;
        case Sent::Frames:
            ASSERT_FALSE(Requests(trace).isEmpty());
            EXPECT_EQ(Requests(trace).back(), QStringLiteral("QuitQuery"));
            break;
    }
    ExpectStoreUnchanged();
}

const QString kPort = QStringLiteral("{port}");

INSTANTIATE_TEST_SUITE_P(
    Runs, ExitCode,
    ::testing::Values(Failure{"usage_value_above_63",
                              {},
                              {"write", "64", "--port", kPort},
                              64,
                              "0 to 63",
                              Sent::Nothing},
                      Failure{"usage_wait_of_0",
                              {},
                              {"read", "--wait", "0", "--port", kPort},
                              64,
                              "--wait",
                              Sent::Nothing},
                      Failure{"file_that_is_no_saved_block",
                              {},
                              {"restore", "{dir}/not-a-block.json", "--port", kPort},
                              65,
                              "not-a-block.json",
                              Sent::Nothing},
                      Failure{"no_phone_within_wait",
                              {"--silent", "boot"},
                              {"read", "--wait", "1", "--port", kPort},
                              69,
                              "No phone answered within 1 s",
                              Sent::ProbesOnly},
                      Failure{"port_that_does_not_exist",
                              {},
                              {"read", "--port", "{dir}/no-such-port"},
                              74,
                              "no-such-port",
                              Sent::Nothing},
                      Failure{"loader_not_confirmed",
                              {"--no-confirm"},
                              {"read", "--port", kPort},
                              76,
                              "did not confirm the loader",
                              Sent::Boot},
                      Failure{"retries_used_up",
                              {"--wrong-trailer", "block-info"},
                              {"read", "--retries", "1", "--port", kPort},
                              76,
                              "giving up after 1 rounds of retries",
                              Sent::Frames},
                      Failure{"commit_answered_but_nothing_stored",
                              {"--forget", "commit"},
                              {"write", "42", "--port", kPort},
                              76,
                              "the phone holds 0x11 at byte 0, where 0x2A was written",
                              Sent::Frames}),
    [](const auto& info) { return std::string(info.param.name); });

// --wait counts seconds: a phone whose boot ROM answers only its tenth probe (the probes go
// at least 100 ms apart, so that is 900 ms after the first at the soonest) is caught within
// --wait 5, and the prompt counts down from 5 s. Counted in tenths, the wait would have run
// out first.
TEST_F(Commands, WaitCountsSecondsWhileTheProbesGoOn) {
    StartPhone({QStringLiteral("--probes"), QStringLiteral("10")});
    const Ended run = Run({QStringLiteral("read"), QStringLiteral("--wait"), QStringLiteral("5")});
    EXPECT_EQ(run.exitCode, 0) << Show(run);
    EXPECT_EQ(run.out, QStringLiteral("17\n")) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String("(5 s left)"))) << Show(run);
    EXPECT_GE(test::DecodeSentStream(SettledTrace()).probes, 10);
}

// The commit of a write, against a phone that stores a partial block when told to commit
// one: a write given up at a chunk sends no commit, and one whose commit goes unanswered is
// judged by the block read back.
struct CommitRun {
    const char* name;
    QStringList phoneOptions;
    QStringList arguments;  // after "write 42"
    int exitCode;
    const char* says;
    int commitsSent;     // commit frames the program put on the line
    quint8 storedAfter;  // the contrast the phone's store holds at the end
};

void PrintTo(const CommitRun& c, std::ostream* os) {
    *os << c.name;
}

class CommitRuns : public Commands, public ::testing::WithParamInterface<CommitRun> {};

TEST_P(CommitRuns, EndAsThePhoneHoldsTheBlock) {
    const CommitRun& c = GetParam();
    StartPhone(c.phoneOptions);
    const Ended run = Run(QStringList{QStringLiteral("write"), QStringLiteral("42")} + c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << Show(run);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << c.says << "\n" << Show(run);
    EXPECT_EQ(run.out, c.exitCode == 0 ? QStringLiteral("42\n") : QString()) << Show(run);

    const PhoneTrace trace = SettledTrace();
    const test::SentStream sent = test::DecodeSentStream(trace);
    EXPECT_EQ(sent.problem, QString()) << sent.problem.toStdString();
    const QByteArray commit = test::Hex("14 04 10 13 8F 13 8F");
    EXPECT_EQ(std::count_if(sent.frames.begin(), sent.frames.end(),
                            [&](const test::SentFrame& f) { return f.bytes == commit; }),
              c.commitsSent);
    ASSERT_FALSE(Requests(trace).isEmpty());
    EXPECT_EQ(Requests(trace).back(), QStringLiteral("QuitQuery"));

    QByteArray expected = StoredData();
    expected[0] = static_cast<char>(c.storedAfter);
    const std::optional<e2e::PhoneBlock> stored = m_phone.StopAndReadStore();
    ASSERT_TRUE(stored);
    EXPECT_EQ(HexText(stored->data), HexText(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CommitRuns,
    ::testing::Values(
        CommitRun{"chunk_given_up_without_retries",
                  {"--commit-partial", "--wrong-cmd", "write-data:5"},
                  {"--retries", "0"},
                  76,
                  "no commit was sent: nothing was stored",
                  0,
                  kStoredContrast},
        CommitRun{"chunk_given_up_after_its_retries",
                  {"--commit-partial", "--wrong-cmd", "write-data"},
                  {},
                  76,
                  "no commit was sent: nothing was stored",
                  0,
                  kStoredContrast},
        // One failed send of the commit, then an acknowledged one. (Not "busy" then done: a
        // phone that answers both a busy commit and its resend leaves one answer over, and
        // where it lands depends on the timing.)
        CommitRun{"commit_answered_wrongly_once",
                  {"--commit-partial", "--wrong-cmd", "commit:1"},
                  {},
                  0,
                  "block 5007 checked: the phone holds what was written",
                  2,
                  42},
        CommitRun{"commit_never_acknowledged_though_stored",
                  {"--wrong-cmd", "commit"},
                  {},
                  0,
                  "did not acknowledge the commit of block №5007, but the block reads back as "
                  "written",
                  15,
                  42},
        CommitRun{"commit_never_acknowledged_nor_stored",
                  {"--wrong-cmd", "commit", "--forget", "commit"},
                  {"--retries", "0"},
                  76,
                  "still holds its old contents: nothing was stored",
                  5,
                  kStoredContrast}),
    [](const auto& info) { return std::string(info.param.name); });

// The files of a run that are not what they seem: a disk with no room, a link to another file
// of the run, the port, a FIFO, a hand-edited contrast. Each run is judged on its exit code,
// the phone's store and the line: nothing is written to the phone that a file's fault should
// have stopped, and no file is lost.
enum class Disk {
    Any,        // the test's own folder
    Full,       // {full}: a 4 KiB tmpfs that an old backup fills (needs root to mount)
    SizeLimit,  // files of the program grow to kFileSizeLimit bytes at most
    Device,     // {dir}/device: a character device of the test's own (needs root to make);
                // not one of the system's, which a program that renamed over it would destroy
};

// Below a saved block's size and the trace of a session, above the trace's first line.
constexpr qint64 kFileSizeLimit = 256;
constexpr int kTmpfsBytes = 4096;

struct FileCase {
    const char* name;
    Disk disk;
    QStringList arguments;  // "{dir}", "{full}" and "{port}" put in; --port follows
    int exitCode;
    const char* says;
    int contrastAfter;  // the contrast the phone holds at the end: the block as it was but that
    Sent sent;          // Nothing, or Frames: the session ran and ended with the quit request
    bool stdoutFull = false;  // stdout is /dev/full
};

void PrintTo(const FileCase& f, std::ostream* os) {
    *os << f.name;
}

class FileCases : public Commands, public ::testing::WithParamInterface<FileCase> {
protected:
    void SetUp() override {
        Commands::SetUp();
        QByteArray data = StoredData();
        data[0] = 5;
        SavedFile("good.json", kContrastBlock, kStoredAttr, data);
        for (const int contrast : {0x3F, 0x40, 0x50, 0xFF}) {
            data[0] = static_cast<char>(contrast);
            SavedFile(qPrintable(QStringLiteral("contrast-%1.json").arg(contrast, 2, 16)),
                      kContrastBlock, kStoredAttr, data);
        }
        ASSERT_TRUE(QFile::link(Path("good.json"), Path("link.json")));
        ASSERT_EQ(::mkfifo(Path("fifo").toLocal8Bit().constData(), 0600), 0);
        WriteOld(Path("before.json"), 40);
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("full")));
        if (GetParam().disk == Disk::Full) {
            // In a mount namespace of the test's own the tmpfs goes with the test, however it
            // ends; the program and the phone, started from the test, see it.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", Full().toLocal8Bit().constData(), "tmpfs", 0, "size=4k") != 0) {
                GTEST_SKIP() << "a tmpfs cannot be mounted here (root only): "
                             << std::strerror(errno);
            }
            m_mounted = true;
            WriteOld(Full() + QStringLiteral("/before.json"), kTmpfsBytes);
            struct statvfs room = {};
            ASSERT_EQ(::statvfs(Full().toLocal8Bit().constData(), &room), 0);
            ASSERT_EQ(room.f_bavail, 0u) << "the old backup does not fill the tmpfs";
        }
        if (GetParam().disk == Disk::Device &&
            ::mknod(Path("device").toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            GTEST_SKIP() << "a device cannot be made here (root only): " << std::strerror(errno);
        }
        StartPhone();
        ASSERT_TRUE(QFile::link(m_phone.Device(), Path("port-link")));
        m_before = Contents();
    }

    void TearDown() override {
        if (m_mounted) {
            ::umount2(Full().toLocal8Bit().constData(), MNT_DETACH);
        }
    }

    QString Full() const { return Path("full"); }

    // An old backup, as a bench keeps them: the bytes must still be there after the run.
    void WriteOld(const QString& path, int size) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(file.write(QByteArray(size, 'o')), size);
    }

    // Every regular file of the run's folders but the phone's and the trace a run may cut
    // short, by path.
    QMap<QString, QByteArray> Contents() const {
        QMap<QString, QByteArray> contents;
        for (const QString& folder : {m_dir.path(), Full()}) {
            const QDir dir(folder);
            for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
                // The FIFO is no file (reading it would wait); a link is seen in its target.
                const QFileInfo info(dir.filePath(name));
                if (!info.isFile() || info.isSymLink() ||
                    name.startsWith(QLatin1String("phone-")) ||
                    info.filePath() == Path("trace.txt")) {
                    continue;
                }
                QFile file(dir.filePath(name));
                contents[dir.filePath(name)] =
                    file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
            }
        }
        return contents;
    }

    bool m_mounted = false;
    QMap<QString, QByteArray> m_before;
};

TEST_P(FileCases, StopBeforeThePhoneIsWrittenAndLoseNoFile) {
    const FileCase& f = GetParam();
    QStringList arguments;
    for (QString a : f.arguments) {
        arguments << a.replace(QLatin1String("{port}"), m_phone.Device())
                         .replace(QLatin1String("{full}"), Full())
                         .replace(QLatin1String("{dir}"), m_dir.path());
    }
    arguments << QStringLiteral("--port") << m_phone.Device();
    Velmora velmora;
    if (f.disk == Disk::SizeLimit) {
        velmora.LimitFileSize(kFileSizeLimit);
    }
    if (f.stdoutFull) {
        velmora.Process().setStandardOutputFile(QStringLiteral("/dev/full"));
    }
    ASSERT_TRUE(velmora.Start(arguments));
    const Ended run = velmora.Finish(kRunDeadlineMs);
    EXPECT_EQ(run.exitCode, f.exitCode) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String(f.says))) << f.says << "\n" << Show(run);
    // --json's object tells the code the command ends with, a trace lost at the end included.
    if (f.arguments.contains(QStringLiteral("--json")) && !f.stdoutFull) {
        const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(o.value(QStringLiteral("exit")).toInt(-1), f.exitCode) << Show(run);
        EXPECT_TRUE(run.err.contains(o.value(QStringLiteral("error")).toString()) &&
                    !o.value(QStringLiteral("error")).toString().isEmpty())
            << Show(run);
    }

    // The old backups, the file to restore and the links are as they were; nothing was added.
    const QMap<QString, QByteArray> after = Contents();
    EXPECT_EQ(after.keys(), m_before.keys());
    for (auto file = m_before.cbegin(); file != m_before.cend(); ++file) {
        EXPECT_TRUE(after.value(file.key()) == file.value())
            << file.key().toStdString() << " held " << file.value().size() << " bytes, now "
            << after.value(file.key()).size() << ": "
            << after.value(file.key()).left(60).toStdString();
    }
    EXPECT_TRUE(QFileInfo(Path("link.json")).isSymLink());

    const PhoneTrace trace = SettledTrace();
    if (f.sent == Sent::Nothing) {
        EXPECT_TRUE(test::BytesOnLine(trace, test::TraceKind::FromProgram).isEmpty())
            << RequestNames(trace).join(' ').toStdString();
    } else {
        ASSERT_FALSE(Requests(trace).isEmpty());
        EXPECT_EQ(Requests(trace).back(), QStringLiteral("QuitQuery"));
        EXPECT_EQ(AnyWriteRequest(trace), f.contrastAfter != kStoredContrast)
            << RequestNames(trace).join(' ').toStdString();
    }
    QByteArray expected = StoredData();
    expected[0] = static_cast<char>(f.contrastAfter);
    const std::optional<e2e::PhoneBlock> stored = m_phone.StopAndReadStore();
    ASSERT_TRUE(stored);
    EXPECT_EQ(HexText(stored->data), HexText(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileCases,
    ::testing::Values(FileCase{"save_on_a_full_disk",
                               Disk::Full,
                               {"write", "42", "--save", "{full}/before.json"},
                               73,
                               "No space left on device",
                               kStoredContrast,
                               Sent::Frames},
                      FileCase{"save_past_the_file_size_limit",
                               Disk::SizeLimit,
                               {"write", "42", "--save", "{dir}/before.json"},
                               73,
                               "File too large",
                               kStoredContrast,
                               Sent::Frames},
                      FileCase{"save_through_a_link_to_the_file_to_restore",
                               Disk::Any,
                               {"restore", "{dir}/good.json", "--save", "{dir}/link.json"},
                               64,
                               "--save names the file",
                               kStoredContrast,
                               Sent::Nothing},
                      FileCase{"trace_through_a_link_to_the_file_to_restore",
                               Disk::Any,
                               {"restore", "{dir}/good.json", "--trace", "{dir}/link.json"},
                               64,
                               "--trace names the file",
                               kStoredContrast,
                               Sent::Nothing},
                      FileCase{"trace_on_the_port",
                               Disk::Any,
                               {"read", "--trace", "{port}"},
                               73,
                               "the port the phone is on",
                               kStoredContrast,
                               Sent::Nothing},
                      FileCase{"trace_on_a_link_to_the_port",
                               Disk::Any,
                               {"read", "--trace", "{dir}/port-link"},
                               73,
                               "the port the phone is on",
                               kStoredContrast,
                               Sent::Nothing},
                      FileCase{"save_on_a_device",
                               Disk::Device,
                               {"write", "42", "--save", "{dir}/device"},
                               73,
                               "which is a device, not a file",
                               kStoredContrast,
                               Sent::Nothing},
                      FileCase{"trace_on_a_full_disk",
                               Disk::Full,
                               {"write", "42", "--trace", "{full}/trace.txt"},
                               73,
                               "No space left on device",
                               kStoredContrast,
                               Sent::Nothing},
                      // The trace fills its room while the session runs: the session goes to its
                      // end, the write included, and the exit says the trace is short.
                      FileCase{"trace_cut_short_while_the_session_runs",
                               Disk::SizeLimit,
                               {"write", "42", "--trace", "{dir}/trace.txt"},
                               73,
                               "could not be written to the end",
                               42,
                               Sent::Frames},
                      FileCase{"trace_cut_short_with_json",
                               Disk::SizeLimit,
                               {"write", "42", "--json", "--trace", "{dir}/trace.txt"},
                               73,
                               "could not be written to the end",
                               42,
                               Sent::Frames},
                      FileCase{"restore_of_a_fifo",
                               Disk::Any,
                               {"restore", "{dir}/fifo"},
                               65,
                               "it is a FIFO (named pipe), not a saved block file",
                               kStoredContrast,
                               Sent::Nothing},
                      FileCase{"restore_of_the_port",
                               Disk::Any,
                               {"restore", "{port}"},
                               65,
                               "it is a device, not a saved block file",
                               kStoredContrast,
                               Sent::Nothing},
                      FileCase{"restore_of_contrast_40",
                               Disk::Any,
                               {"restore", "{dir}/contrast-40.json"},
                               65,
                               "its contrast, the first byte of \"data\", is 40 (64)",
                               kStoredContrast,
                               Sent::Nothing},
                      FileCase{"restore_of_contrast_50",
                               Disk::Any,
                               {"restore", "{dir}/contrast-50.json"},
                               65,
                               "is 50 (80), but the phone takes 0 to 63",
                               kStoredContrast,
                               Sent::Nothing},
                      FileCase{"restore_of_contrast_FF",
                               Disk::Any,
                               {"restore", "{dir}/contrast-ff.json"},
                               65,
                               "is FF (255)",
                               kStoredContrast,
                               Sent::Nothing},
                      FileCase{"restore_of_contrast_3F_the_highest",
                               Disk::Any,
                               {"restore", "{dir}/contrast-3f.json"},
                               0,
                               "block 5007 checked",
                               0x3F,
                               Sent::Frames},
                      FileCase{"read_with_stdout_full",
                               Disk::Any,
                               {"read"},
                               74,
                               "The result cannot be written to stdout: No space left on device",
                               kStoredContrast,
                               Sent::Frames,
                               true},
                      FileCase{"write_with_stdout_full",
                               Disk::Any,
                               {"write", "42", "--json"},
                               74,
                               "The result cannot be written to stdout",
                               42,
                               Sent::Frames,
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Commands, RetriesUsedUpSendTheRequestFiveTimesEachRound) {
    StartPhone({QStringLiteral("--wrong-trailer"), QStringLiteral("block-info")});
    const Ended run =
        Run({QStringLiteral("read"), QStringLiteral("--retries"), QStringLiteral("1")});
    EXPECT_EQ(run.exitCode, 76) << Show(run);
    EXPECT_EQ(CountRequests(SettledTrace(), QStringLiteral("BlockInfoQuery")), 10);
}

// The line goes away mid-run: the phone ends while a reply is awaited.
class LineLost : public Commands, public ::testing::WithParamInterface<int> {};

TEST_P(LineLost, EndsWith74) {
    StartPhone({QStringLiteral("--silent"), QStringLiteral("block-data")});
    Velmora velmora;
    ASSERT_TRUE(
        velmora.Start({QStringLiteral("read"), QStringLiteral("--port"), m_phone.Device()}));
    ASSERT_TRUE(m_phone.WaitForTrace(
        [](const PhoneTrace& t) { return HasRequest(t, QStringLiteral("BlockDataQuery")); },
        kTraceDeadlineMs));
    ASSERT_EQ(::kill(static_cast<pid_t>(m_phone.Pid()), GetParam()), 0);
    const Ended run = velmora.Finish(kRunDeadlineMs);
    EXPECT_EQ(run.exitCode, 74) << Show(run);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(m_phone.Device())) << Show(run);
}

INSTANTIATE_TEST_SUITE_P(PhoneEnds, LineLost, ::testing::Values(SIGTERM, SIGKILL),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGKILL");
                         });

TEST_F(Commands, APortTheUserMayNotOpenEndsWith77) {
    StartPhone();
    const bool root = ::geteuid() == 0;
    if (root && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
        GTEST_SKIP() << "running as root without setpriv: no unprivileged user to run as";
    }
    if (root) {
        // nobody must be able to run the program at all, or the case says nothing.
        Velmora help;
        ASSERT_TRUE(help.Start({QStringLiteral("--version")}, true));
        if (const Ended ran = help.Finish(kRunDeadlineMs); ran.exitCode != 0) {
            GTEST_SKIP() << "the user nobody cannot run " << BinDir().toStdString() << ": "
                         << Show(ran);
        }
    } else {
        // The phone's device belongs to this user: take the permissions away.
        ASSERT_EQ(::chmod(m_phone.Device().toLocal8Bit().constData(), 0), 0);
    }
    Velmora velmora;
    ASSERT_TRUE(
        velmora.Start({QStringLiteral("read"), QStringLiteral("--port"), m_phone.Device()}, root));
    const Ended run = velmora.Finish(kRunDeadlineMs);
    EXPECT_EQ(run.exitCode, 77) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String("dialout"))) << Show(run);
    if (!root) {
        ASSERT_EQ(::chmod(m_phone.Device().toLocal8Bit().constData(), S_IRUSR | S_IWUSR), 0);
    }
    EXPECT_TRUE(test::BytesOnLine(SettledTrace(), test::TraceKind::FromProgram).isEmpty());
}

TEST_F(Commands, APortHeldByAnotherProgramEndsWith74) {
    Velmora holder;
    ASSERT_NO_FATAL_FAILURE(HoldThePort(holder));
    const Ended run = Run({QStringLiteral("read")});
    EXPECT_EQ(run.exitCode, 74) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String("in use by another program"))) << Show(run);
    ASSERT_EQ(::kill(static_cast<pid_t>(holder.Pid()), SIGINT), 0);
    EXPECT_EQ(holder.Finish(kRunDeadlineMs).exitCode, 130);
}

// Windows keeps a serial port to the program that opened it and refuses a second opening
// with "access denied", which the program reports as "in use" (the case above on Linux; the
// text from the system's codes is tested with the port's errors). Wine does not: there the
// second program opens the port too and probes a phone that stays silent. Run only under
// Wine, this holds that; once it fails, Wine keeps ports and the case above can run there.
TEST_F(Commands, APortHeldByAnotherProgramOpensAgainUnderWine_WineKeepsNoPortToOneProgram) {
    if (!WineProgramFromEnvironment()) {
        GTEST_SKIP() << "what Wine makes of a port in use: only with velmora.exe under Wine";
    }
    Velmora holder;
    ASSERT_NO_FATAL_FAILURE(HoldThePort(holder));
    const Ended run = Run({QStringLiteral("read"), QStringLiteral("--wait"), QStringLiteral("1")});
    EXPECT_EQ(run.exitCode, 69) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String("No phone answered within 1 s"))) << Show(run);
    EXPECT_FALSE(run.err.contains(QLatin1String("in use"))) << Show(run);
    ASSERT_EQ(::kill(static_cast<pid_t>(holder.Pid()), SIGINT), 0);
    EXPECT_EQ(holder.Finish(kRunDeadlineMs).exitCode, 130);
}

// SIGINT or SIGTERM while the program probes for the boot ROM.
class InterruptedProbe : public Commands, public ::testing::WithParamInterface<int> {};

TEST_P(InterruptedProbe, ClosesThePortWithNothingButProbesSent) {
    StartPhone({QStringLiteral("--silent"), QStringLiteral("boot")});
    const QString lineTrace = Path("velmora-trace.txt");
    Velmora velmora;
    ASSERT_TRUE(velmora.Start({QStringLiteral("read"), QStringLiteral("--trace"), lineTrace,
                               QStringLiteral("--port"), m_phone.Device()}));
    ASSERT_TRUE(m_phone.WaitForTrace(
        [](const PhoneTrace& t) { return HasRequest(t, QStringLiteral("Probe")); },
        kTraceDeadlineMs));
    ASSERT_EQ(::kill(static_cast<pid_t>(velmora.Pid()), GetParam()), 0);
    const Ended run = velmora.Finish(kRunDeadlineMs);
    EXPECT_EQ(run.exitCode, 130) << Show(run);
    // Said once, when the signal came: the end does not repeat it.
    EXPECT_EQ(run.err.count(QLatin1String("only probes were sent")), 1) << Show(run);
    EXPECT_TRUE(run.out.isEmpty());

    const test::SentStream sent = test::DecodeSentStream(SettledTrace());
    EXPECT_GT(sent.probes, 0);
    EXPECT_TRUE(sent.upload.isEmpty());
    EXPECT_TRUE(sent.frames.empty());
    EXPECT_EQ(sent.problem, QString());

    // The program's own trace was written out, the signal in it, the port closed.
    QFile file(lineTrace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral(" note signal %1").arg(GetParam())))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" close %1").arg(m_phone.Device())))
        << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedProbe, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) {
                             return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

TEST_F(Commands, InterruptWhileTheLoaderIsAskedForInfoTakesThePhoneOutOfServiceMode) {
    // The loader runs but does not answer the info request: the start is stopped there.
    StartPhone({QStringLiteral("--silent"), QStringLiteral("info")});
    Velmora velmora;
    ASSERT_TRUE(
        velmora.Start({QStringLiteral("read"), QStringLiteral("--port"), m_phone.Device()}));
    ASSERT_TRUE(m_phone.WaitForTrace(
        [](const PhoneTrace& t) { return HasRequest(t, QStringLiteral("InfoQuery")); },
        kTraceDeadlineMs));
    ASSERT_EQ(::kill(static_cast<pid_t>(velmora.Pid()), SIGTERM), 0);
    const Ended run = velmora.Finish(kRunDeadlineMs);
    EXPECT_EQ(run.exitCode, 130) << Show(run);
    EXPECT_EQ(run.err.count(QLatin1String("taking the phone out of its service mode")), 1)
        << Show(run);
    EXPECT_FALSE(run.err.contains(QLatin1String("only probes were sent"))) << Show(run);
    EXPECT_TRUE(run.out.isEmpty());

    const QStringList names = RequestNames(SettledTrace());
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.back(), QStringLiteral("QuitQuery")) << names.join(' ').toStdString();
    ExpectStoreUnchanged();
}

TEST_F(Commands, InterruptedWriteSendsNoCommitAndTakesThePhoneOutOfServiceMode) {
    // Each chunk of the write is answered after three busy replies 100 ms apart, so the
    // signal lands while the first chunk is under way.
    StartPhone({QStringLiteral("--busy"), QStringLiteral("write-data:3"),
                QStringLiteral("--busy-gap"), QStringLiteral("100")});
    Velmora velmora;
    ASSERT_TRUE(velmora.Start({QStringLiteral("write"), QStringLiteral("42"),
                               QStringLiteral("--port"), m_phone.Device()}));
    ASSERT_TRUE(m_phone.WaitForTrace(
        [](const PhoneTrace& t) { return HasRequest(t, QStringLiteral("WBlockDataQuery")); },
        kTraceDeadlineMs));
    ASSERT_EQ(::kill(static_cast<pid_t>(velmora.Pid()), SIGINT), 0);
    const Ended run = velmora.Finish(kRunDeadlineMs);
    EXPECT_EQ(run.exitCode, 130) << Show(run);
    EXPECT_EQ(run.err.count(QLatin1String("nothing was stored")), 1) << Show(run);
    EXPECT_TRUE(run.out.isEmpty());

    const PhoneTrace trace = SettledTrace();
    const QStringList names = RequestNames(trace);
    EXPECT_FALSE(names.contains(QStringLiteral("WBlockOKQuery"))) << names.join(' ').toStdString();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.back(), QStringLiteral("QuitQuery"));
    ExpectStoreUnchanged();
}

TEST_F(Commands, InterruptAfterTheCommitHasGoneFinishesTheCheck) {
    // The phone stores the block at the first commit but its answer stops after three bytes:
    // the signal lands while the program waits for the rest (5 s). The phone may hold the
    // block now, so the commit is seen through and the block read back.
    StartPhone({QStringLiteral("--stop-after"), QStringLiteral("commit:3:1")});
    Velmora velmora;
    ASSERT_TRUE(velmora.Start({QStringLiteral("write"), QStringLiteral("42"),
                               QStringLiteral("--port"), m_phone.Device()}));
    ASSERT_TRUE(m_phone.WaitForTrace(
        [](const PhoneTrace& t) { return HasRequest(t, QStringLiteral("WBlockOKQuery")); },
        kTraceDeadlineMs));
    ASSERT_EQ(::kill(static_cast<pid_t>(velmora.Pid()), SIGINT), 0);
    const Ended run = velmora.Finish(kLongRunDeadlineMs);
    EXPECT_EQ(run.exitCode, 130) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String("the block may be stored"))) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String("stored and checked"))) << Show(run);
    EXPECT_FALSE(run.err.contains(QLatin1String("nothing was stored"))) << Show(run);

    const QStringList names = RequestNames(SettledTrace());
    const qsizetype commit = names.lastIndexOf(QStringLiteral("WBlockOKQuery"));
    ASSERT_GE(commit, 0) << names.join(' ').toStdString();
    EXPECT_EQ(names.mid(commit + 1).join(' ').toStdString(), kReadBackThenQuit)
        << names.join(' ').toStdString();
    const std::optional<e2e::PhoneBlock> stored = m_phone.StopAndReadStore();
    ASSERT_TRUE(stored);
    EXPECT_EQ(static_cast<quint8>(stored->data.at(0)), 42);
}

TEST_F(Commands, ABenchRunsOneCommandAfterAnotherWithNoDisplayAtAll) {
    // Every run of these tests has no display; here a bench's whole round on one phone:
    // each command leaves the phone ready to be booted by the next.
    StartPhone();
    const QString saved = Path("before.json");
    const Ended read = Run({QStringLiteral("read")});
    EXPECT_EQ(read.exitCode, 0) << Show(read);
    const Ended write =
        Run({QStringLiteral("write"), QStringLiteral("0"), QStringLiteral("--save"), saved});
    EXPECT_EQ(write.exitCode, 0) << Show(write);
    const Ended check = Run({QStringLiteral("read")});
    EXPECT_EQ(check.out, QStringLiteral("0\n")) << Show(check);
    const Ended restore = Run({QStringLiteral("restore"), saved});
    EXPECT_EQ(restore.exitCode, 0) << Show(restore);
    EXPECT_EQ(CountRequests(SettledTrace(), QStringLiteral("QuitQuery")), 4);
    ExpectStoreUnchanged();
}

TEST_F(Commands, SavedBlocksAndTracesTakeFileNamesWithAnyCharacters) {
    // Names in scripts the system's older code pages lack, spaces and brackets.
    StartPhone();
    const QString saved = m_dir.filePath(QStringLiteral(u"блок 東京 [1].json"));
    const QString lineTrace = m_dir.filePath(QStringLiteral(u"след ∞.txt"));
    const Ended write =
        Run({QStringLiteral("write"), QStringLiteral("50"), QStringLiteral("--save"), saved,
             QStringLiteral("--trace"), lineTrace});
    ASSERT_EQ(write.exitCode, 0) << Show(write);
    QFile block(saved);
    ASSERT_TRUE(block.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(block.readAll()).object().value("data").toString(),
              HexText(StoredData()));
    QFile trace(lineTrace);
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_TRUE(trace.readAll().contains("req WBlockOKQuery"));

    const Ended restore = Run({QStringLiteral("restore"), saved});
    ASSERT_EQ(restore.exitCode, 0) << Show(restore);
    EXPECT_EQ(restore.out, QStringLiteral("17\n"));
    ExpectStoreUnchanged();
}

}  // namespace
}  // namespace velmora::cli
