// The program's own command line, run as a separate process.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

namespace velmora::test {
namespace {

constexpr int kProcessWaitMs = 30000;  // generous: the program only prints and ends

QString ProgramPath() {
    // An unset variable gives an empty path, which QDir takes as the current folder, so callers
    // depend on the fixture's skip.
    const QString build = qEnvironmentVariable("VELMORA_BUILD_DIR");
    return QDir(build).filePath(QStringLiteral("velmora"));
}

struct ProgramRun {
    // Stays -1 when the program cannot start or overruns the wait, so a check for 0 or 1 then
    // fails.
    int exitCode = -1;
    QString out;
    QString err;
};

// Run without any display: these options answer on the console.
ProgramRun RunProgram(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: an inherited value such as offscreen would let the window open
    // with no display at all.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    process.setProcessEnvironment(environment);
    process.start(ProgramPath(), arguments);
    ProgramRun run;
    // Also false when the program could not be started, not just on a timeout.
    if (!process.waitForFinished(kProcessWaitMs)) {
        process.kill();
        // kill() does not wait, so this lets the process end before its QProcess is destroyed.
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // True for unset and for empty alike; a skip in SetUp keeps the test body from running.
        if (qEnvironmentVariableIsEmpty("VELMORA_BUILD_DIR")) {
            GTEST_SKIP() << "VELMORA_BUILD_DIR names the build folder that holds the program";
        }
    }
};

TEST_F(CommandLine, VersionNamesTheProgram) {
    const ProgramRun run = RunProgram({QStringLiteral("--version")});
    EXPECT_EQ(run.exitCode, 0);
    // Only the surrounding whitespace, such as the final newline, is forgiven; the rest must match
    // exactly.
    EXPECT_EQ(run.out.trimmed(), QStringLiteral("Velmora 1.0"));
}

TEST_F(CommandLine, HelpDescribesThePortOption) {
    const ProgramRun run = RunProgram({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains(QStringLiteral("--port <DEVICE>"))) << run.out.toStdString();
}

TEST_F(CommandLine, WithoutADisplayTheWindowSaysSoAndEndsWithStatusOne) {
    const ProgramRun run = RunProgram({});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("velmora: no display found")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("desktop session"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("command line"))) << run.err.toStdString();
    // Not the toolkit's abort.
    EXPECT_FALSE(run.err.contains(QStringLiteral("Reinstalling"))) << run.err.toStdString();
    // The message belongs on standard error alone.
    EXPECT_TRUE(run.out.isEmpty());
}

}  // namespace
}  // namespace velmora::test
