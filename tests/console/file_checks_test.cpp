// The files a command names, judged on disk: which paths are one file, and which paths may
// not take a file the program writes.
#include "console/file_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace velmora {
namespace {

// Each test builds a folder of real files, links and special files, then puts a table of its paths
// to SameFile or OutputTargetProblem, which judge what lies on disk. SetUp runs anew before each
// test, and the folder goes when m_dir is destroyed. The rows hold short names or ready paths, and
// Path turns a short name into a whole path in that folder. An entry added to SetUp must not be
// named later.json, new.json or sub/new.json, which the rows need absent.
class FileChecks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QFile block(Path("block.json"));
        ASSERT_TRUE(block.open(QIODevice::WriteOnly));
        block.close();
        QFile other(Path("other.json"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.close();
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
        ASSERT_TRUE(QFile::link(Path("block.json"), Path("link.json")));
        // later.json is not made, so this link dangles: resolving it must work from the link's
        // target, not from an existing file.
        ASSERT_TRUE(QFile::link(Path("later.json"), Path("link-to-later.json")));
        ASSERT_TRUE(QFile::link(Path("sub"), Path("sub-link")));
        // QFile::link makes symbolic links here, so the hard link needs the system call. It shares
        // block.json's inode and holds no path to follow, so comparing resolved paths alone would
        // take the two for different files.
        ASSERT_EQ(::link(Path("block.json").toLocal8Bit().constData(),
                         Path("hard.json").toLocal8Bit().constData()),
                  0);
        // Nothing opens the other end, so a check that opened the FIFO in blocking mode would hang
        // the test.
        ASSERT_EQ(::mkfifo(Path("fifo").toLocal8Bit().constData(), 0600), 0);
        // A link to a device stands in the port's place, so one device can be named both as the
        // port and by its own path.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), Path("port")));
    }

    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

TEST_F(FileChecks, OneFileIsKnownByWhatItIsNotByItsName) {
    struct Row {
        const char* a;
        const char* b;
        bool same;
    };
    const Row rows[] = {
        {"block.json", "block.json", true},
        {"block.json", "sub/../block.json", true},
        {"block.json", "link.json", true},  // a link to it
        {"block.json", "hard.json", true},  // a second name of it
        {"link.json", "hard.json", true},
        {"block.json", "other.json", false},
        {"later.json", "link-to-later.json", true},   // a link to a file not yet made
        {"sub/new.json", "sub-link/new.json", true},  // through a linked folder
        {"sub/new.json", "new.json", false},
        {"block.json", "", false},
    };
    for (const Row& r : rows) {
        // An empty name is passed as a null string, since Path would turn it into the folder's own
        // path.
        const QString a = *r.a ? Path(r.a) : QString();
        const QString b = *r.b ? Path(r.b) : QString();
        EXPECT_EQ(SameFile(a, b), r.same) << r.a << " and " << r.b;
        EXPECT_EQ(SameFile(b, a), r.same) << r.b << " and " << r.a;
    }
    // A relative name and the whole path.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    // The name has to be resolved against the current folder and then through the link before it
    // can meet block.json.
    EXPECT_TRUE(SameFile(QStringLiteral("link.json"), Path("block.json")));
}

TEST_F(FileChecks, AFileThatIsWrittenMustBeAFileAndNotThePort) {
    struct Row {
        QString path;
        QString port;
        const char* says;  // empty: may be written
    };
    // /dev/null comes twice: with the port given it is told as the port, without one as a device,
    // so the port has to be considered before the kind of file.
    const Row rows[] = {
        {Path("block.json"), Path("port"), ""},
        {Path("new.json"), Path("port"), ""},
        {Path("link-to-later.json"), Path("port"), ""},
        {Path("port"), Path("port"), "names %1, the port the phone is on"},
        {QStringLiteral("/dev/null"), Path("port"), "the port the phone is on"},
        {QStringLiteral("/dev/null"), QString(), "which is a device, not a file"},
        {QStringLiteral("/dev/zero"), Path("port"), "which is a device, not a file"},
        {Path("fifo"), QString(), "which is a FIFO (named pipe), not a file"},
        {Path("sub"), QString(), "names the folder"},
    };
    for (const Row& r : rows) {
        const QString problem = OutputTargetProblem(QStringLiteral("--trace"), r.path, r.port);
        if (*r.says == '\0') {
            EXPECT_EQ(problem, QString()) << r.path.toStdString();
        } else {
            EXPECT_TRUE(problem.startsWith(QStringLiteral("--trace names ")))
                << problem.toStdString();
            // Where a row has %1 it becomes the row's path, not the port's target. A row without
            // %1 is compared as it stands.
            EXPECT_TRUE(problem.contains(QString::fromUtf8(r.says).arg(r.path)))
                << problem.toStdString();
        }
    }
}

}  // namespace
}  // namespace velmora
