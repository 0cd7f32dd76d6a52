// The commands as a bench runs them: the real program as a child process with no display,
// against the virtual phone on a pseudo-terminal, each run checked on what it printed, its
// exit code, the phone's trace of the line and the block the phone stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>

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

constexpr int kContrastBlock = 5007;
constexpr quint8 kStoredAttr = 0x03;
constexpr int kStoredContrast = 17;
constexpr char kInfoReply[] = "02 05 07 14 56 4D 01 AA";
// After the commit: the block read back (its info, two chunks of a 45-byte block), the quit.
constexpr char kReadBackThenQuit[] = "BlockInfoQuery BlockDataQuery BlockDataQuery QuitQuery";

// The block the phone starts with: 45 bytes, the contrast first, no two bytes alike.
QByteArray StoredData() {
    QByteArray data(1, static_cast<char>(kStoredContrast));
    for (int i = 1; i < 45; ++i) {
        data.append(static_cast<char>(0x80 + i));
    }
    return data;
}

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
                              "reads back with 11 at byte 0, where 2A was written",
                              Sent::Frames}),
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
    StartPhone({QStringLiteral("--silent"), QStringLiteral("boot")});
    Velmora holder;
    ASSERT_TRUE(holder.Start({QStringLiteral("read"), QStringLiteral("--port"), m_phone.Device()}));
    ASSERT_TRUE(m_phone.WaitForTrace(
        [](const PhoneTrace& t) { return HasRequest(t, QStringLiteral("Probe")); },
        kTraceDeadlineMs));
    const Ended run = Run({QStringLiteral("read")});
    EXPECT_EQ(run.exitCode, 74) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String("in use by another program"))) << Show(run);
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
