// The program run from a shell with no display at all: what it refuses before it opens
// anything, with which exit code, and on which stream.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace velmora {
namespace {

constexpr int kProcessWaitMs = 30000;  // generous: the program only checks and ends

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("VELMORA_BUILD_DIR")) {
            GTEST_SKIP() << "VELMORA_BUILD_DIR names the build folder that holds the program";
        }
        ASSERT_TRUE(m_dir.isValid());
    }

    static QString BuiltProgram() {
        return QDir(qEnvironmentVariable("VELMORA_BUILD_DIR")).filePath("velmora");
    }

    ProgramRun Velmora(const QStringList& arguments) { return Run(BuiltProgram(), arguments); }

    // offscreen: the window runs on Qt's offscreen platform, without a display.
    ProgramRun Run(const QString& program, const QStringList& arguments, bool offscreen = false) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(QString::fromLatin1(name));
        }
        if (offscreen) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        ProgramRun run;
        if (!process.waitForFinished(kProcessWaitMs)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

TEST_F(Shell, HelpAndVersionNeedNoDisplay) {
    const ProgramRun help = Velmora({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("velmora write 42 --port /dev/ttyUSB0"))
        << help.out.toStdString();
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    EXPECT_EQ(Velmora({"read", "--version"}).out, QStringLiteral("Velmora 1.0\n"));
}

TEST_F(Shell, UsageErrorsEndWith64OnStderrBeforeAnythingIsOpened) {
    const QString trace = Path("trace.txt");
    // A file to restore and a second name of it: naming it again is a wrong command line,
    // whether the names or only the files are the same, and --json prints no object for it.
    const QString block = Path("block.json");
    const QString alias = Path("alias.json");
    QFile blockFile(block);
    ASSERT_TRUE(blockFile.open(QIODevice::WriteOnly));
    blockFile.close();
    ASSERT_TRUE(QFile::link(block, alias));
    const QStringList cases[] = {
        {"write", "64", "--port", "/dev/null", "--trace", trace},
        {"write", "x", "--port", "/dev/null", "--trace", trace},
        {"read", "--trace", trace},
        {"reed", "--port", "/dev/null"},
        {"--json"},
        {"restore", block, "--port", "/dev/null", "--json", "--save", block, "--trace", trace},
        {"restore", block, "--port", "/dev/null", "--json", "--save", alias, "--trace", trace},
        {"restore", block, "--port", "/dev/null", "--json", "--trace", alias},
    };
    for (const QStringList& args : cases) {
        const ProgramRun run = Velmora(args);
        EXPECT_EQ(run.exitCode, 64) << args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith("velmora: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("--help") || run.err.contains("--port") ||
                    run.err.contains("0 to 63") || run.err.contains("a file of its own"))
            << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(trace));  // the trace is not even begun
}

TEST_F(Shell, AFileToRestoreThatCannotBeUsedEndsWith65) {
    const QString bad = Path("bad.json");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"format":"velmora-block","version":1,"block":5007,"attr":"00","size":3,)"
               R"("data":"20 01","info":"AA","port":"COM1","saved":"2026-11-01T09:30:00Z"})");
    file.close();
    for (const QString& path : {bad, Path("missing.json")}) {
        const ProgramRun run = Velmora({"restore", path, "--port", "/dev/null"});
        EXPECT_EQ(run.exitCode, 65) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(path)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(Shell, OutputFilesThatCannotBeWrittenEndWith73) {
    const QString nowhere = Path("no/such/folder/file");
    for (const char* option : {"--trace", "--save"}) {
        const ProgramRun run = Velmora({"read", "--port", "/dev/null", option, nowhere});
        EXPECT_EQ(run.exitCode, 73) << option << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(nowhere)) << run.err.toStdString();
    }
}

// The window's trace keeps to the rules of the commands' files: no device, no FIFO, not the
// port; refused before the window shows, with nothing written to any of them.
TEST_F(Shell, TheWindowsTraceMustBeAFileOfItsOwn) {
    const QString fifo = Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString port = Path("port");
    QFile portFile(port);
    ASSERT_TRUE(portFile.open(QIODevice::WriteOnly));
    portFile.close();
    ASSERT_TRUE(QFile::link(port, Path("port-link")));
    struct Row {
        QStringList arguments;
        const char* says;
    };
    const Row rows[] = {
        {{"--trace", "/dev/null"}, "--trace names /dev/null, which is a device, not a file"},
        {{"--trace", fifo}, "which is a FIFO (named pipe), not a file"},
        {{"--port", port, "--trace", Path("port-link")}, "the port the phone is on"},
    };
    for (const Row& r : rows) {
        const ProgramRun run = Run(BuiltProgram(), r.arguments, true);
        EXPECT_EQ(run.exitCode, 73) << r.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(r.says))) << run.err.toStdString();
    }
    EXPECT_EQ(QFileInfo(port).size(), 0);
}

// The window's options are judged before the display is looked for: a wrong one is a usage
// error even where no window could open.
TEST_F(Shell, WrongWindowOptionsEndWith64WithoutADisplay) {
    const QStringList cases[] = {
        {"--bogus"},
        {"-platform", "xcb", "--port"},
        {"--trace", Path("t.txt"), "extra"},
    };
    for (const QStringList& args : cases) {
        const ProgramRun run = Velmora(args);
        EXPECT_EQ(run.exitCode, 64) << args.join(' ').toStdString();
        EXPECT_FALSE(run.err.contains("display")) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("velmora: ")) << run.err.toStdString();
    }
}

// Without a command the program loads the window's module from beside it: the module's own
// check of the display answers. A program copied away from its module says what is missing.
TEST_F(Shell, WithoutACommandTheWindowComesFromItsModule) {
    const ProgramRun window = Velmora({});
    EXPECT_EQ(window.exitCode, 1);
    EXPECT_TRUE(window.err.startsWith("velmora: no display found")) << window.err.toStdString();

    const QString alone = Path("velmora");
    ASSERT_TRUE(QFile::copy(BuiltProgram(), alone));
    const ProgramRun orphan = Run(alone, {});
    EXPECT_EQ(orphan.exitCode, 1);
    EXPECT_TRUE(orphan.err.contains("velmora-window.so is missing")) << orphan.err.toStdString();
    EXPECT_TRUE(orphan.err.contains(Path("velmora-window.so"))) << orphan.err.toStdString();
    EXPECT_TRUE(orphan.out.isEmpty());
    // The commands need no module.
    EXPECT_EQ(Run(alone, {"--version"}).out, QStringLiteral("Velmora 1.0\n"));
}

}  // namespace
}  // namespace velmora
