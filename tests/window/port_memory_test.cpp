// The port chosen last, kept in a private configuration folder: chosen again at the next
// start when present, --port before it, and a file that is odd in any way neither stops
// nor holds the start.

#include "window/port_memory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "link/port_names.h"
#include "window/port_chooser.h"
#include "window_fixture.h"

namespace velmora::test {
namespace {

class PortMemoryTest : public WindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        ASSERT_TRUE(devices.isValid());
        // The default file follows the user's configuration folder.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        memory = std::make_unique<PortMemory>();
        WindowTest::SetUp();
        form->setPortMemory(memory.get());
    }
    void TearDown() override {
        WindowTest::TearDown();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // A stand-in device that is present.
    QString Device(const char* name) {
        const QString path = devices.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // The user picks the entry in the chooser, as a click in its list does.
    void Choose(const QString& entry) {
        PortChooser& chooser = form->portChooser();
        const int position = chooser.entries().indexOf(entry);
        ASSERT_GE(position, 0) << entry.toStdString();
        chooser.setFocus();
        chooser.setCurrentIndex(position);
        emit chooser.activated(position);
    }

    // A second start of the window, with the same configuration folder.
    QString NextStartsWith(const QString& givenPort = QString()) {
        session.reset();
        form.reset();
        SetUp();
        form->SelectStartPort(givenPort);
        return form->PortEntry(form->SelectedPort());
    }

    QTemporaryDir config;
    QTemporaryDir devices;
    std::unique_ptr<PortMemory> memory;
};

TEST_F(PortMemoryTest, TheFileIsInTheUsersConfigurationFolder) {
    EXPECT_EQ(memory->File(), config.filePath(QStringLiteral("Velmora/velmora.conf")));
}

TEST_F(PortMemoryTest, ThePortChosenLastIsChosenAgainAtTheNextStart) {
    const QString adapter = Device("ttyUSB0");
    const QString other = Device("ttyACM0");
    form->SelectStartPort(QString());
    EXPECT_EQ(form->SelectedPort(), 0);
    form->addAndSelectPort(adapter);  // --port: not a choice of the user's in the chooser
    EXPECT_TRUE(memory->Recall().isEmpty());
    Choose(adapter);
    EXPECT_EQ(memory->Recall(), adapter);
    EXPECT_EQ(NextStartsWith(), adapter);
    EXPECT_EQ(session->PortNumber(), form->SelectedPort() + 1);
    // The last choice counts.
    form->addAndSelectPort(other);
    Choose(QStringLiteral("COM2"));
    Choose(other);
    EXPECT_EQ(NextStartsWith(), other);
    // A standard entry is kept by its name.
    Choose(QStringLiteral("COM2"));
    EXPECT_EQ(memory->Recall(), QStringLiteral("COM2"));
    EXPECT_EQ(NextStartsWith(), PortPresent(QStringLiteral("COM2")) ? QStringLiteral("COM2")
                                                                    : QStringLiteral("COM1"));
}

TEST_F(PortMemoryTest, TheGivenPortWinsAndAMissingOneIsNotChosen) {
    const QString adapter = Device("ttyUSB0");
    Choose(QStringLiteral("COM2"));
    EXPECT_EQ(NextStartsWith(adapter), adapter);
    // Unplugged since: the first port, as with nothing kept.
    form->addAndSelectPort(adapter);
    Choose(adapter);
    ASSERT_TRUE(QFile::remove(adapter));
    EXPECT_EQ(NextStartsWith(), QStringLiteral("COM1"));
    EXPECT_EQ(form->portChooser().entries().indexOf(adapter), -1);
}

TEST_F(PortMemoryTest, AnOddFileNeitherStopsNorHoldsTheStart) {
    const QString file = memory->File();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    const auto write = [&file](const QByteArray& text) {
        QFile::remove(file);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    };
    const QString adapter = Device("ttyUSB0");
    // Hand-edited: each names no port the chooser could have.
    for (const QByteArray& text :
         {QByteArray("[Port]\nLastChosen=ttyUSB0\n"), QByteArray("[Port]\nLastChosen=a, b\n"),
          QByteArray("[Port]\nLastChosen=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5QSize)\n"),
          QByteArray("[Port\nLastChosen=/dev/\x01\n"), QByteArray("\xff\xfe\0\0garbage", 12),
          QByteArray("[Port]\nLastChosen=") + QByteArray(5000, '/') + "\n"}) {
        write(text);
        EXPECT_EQ(NextStartsWith(), QStringLiteral("COM1")) << text.left(40).toStdString();
    }
    // Hand-edited to a present device: taken.
    write("[Port]\nLastChosen=" + adapter.toLocal8Bit() + "\n");
    EXPECT_EQ(NextStartsWith(), adapter);

    // A named pipe in the file's place would hold a reader until a writer came.
    QFile::remove(file);
    ASSERT_EQ(::mkfifo(file.toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(NextStartsWith(), QStringLiteral("COM1"));
    Choose(QStringLiteral("COM2"));
    EXPECT_FALSE(QFileInfo(file).isFile());
    QFile::remove(file);

    // A file that cannot be written (its folder is a plain file: even root cannot make it):
    // the choice is not kept, and nothing fails.
    QFile blocker(config.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const PortMemory unwritable(config.filePath(QStringLiteral("plain/velmora.conf")));
    form->setPortMemory(&unwritable);
    Choose(QStringLiteral("COM4"));
    EXPECT_TRUE(unwritable.Recall().isEmpty());
    form->SelectStartPort(QString());
    form->setPortMemory(memory.get());
}

}  // namespace
}  // namespace velmora::test
