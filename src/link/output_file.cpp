#include "link/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace velmora {

namespace {

// Files the program makes: read and write for everyone the user's umask allows, as other
// programs make theirs.
constexpr mode_t kNewFileMode = 0666;

// The system's calls behind a retry of the ones a signal cut short.
bool WriteAll(FileCalls& calls, int fd, const QByteArray& bytes, int& error) {
    const char* data = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = calls.Write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write that takes nothing and reports nothing: the disk has no room.
            error = written < 0 ? errno : ENOSPC;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// The mode a new file at target gets: the old file's, or the umask's.
mode_t ModeFor(const QByteArray& target) {
    struct stat old = {};
    if (::stat(target.constData(), &old) == 0) {
        return old.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return kNewFileMode & ~mask;
}

// Why the file behind fd does not hold exactly text, or nothing when it does.
QString ReadBackProblem(int fd, const QByteArray& text) {
    struct stat written = {};
    if (::fstat(fd, &written) != 0) {
        return SystemError(errno);
    }
    QByteArray back(text.size(), '\0');
    const ssize_t got = written.st_size == text.size() ? ::pread(fd, back.data(), back.size(), 0)
                                                       : static_cast<ssize_t>(written.st_size);
    if (got < 0) {
        return SystemError(errno);
    }
    if (got != text.size()) {
        return QCoreApplication::translate(
                   "OutputFile", "the file holds %1 bytes after the write, not the %2 written")
            .arg(got)
            .arg(text.size());
    }
    if (back != text) {
        return QCoreApplication::translate("OutputFile",
                                           "the file reads back other bytes than were written");
    }
    return {};
}

}  // namespace

ssize_t FileCalls::Write(int fd, const char* data, size_t size) {
    return ::write(fd, data, size);
}

int FileCalls::Sync(int fd) {
    return ::fsync(fd);
}

int FileCalls::SyncFolder(int fd) {
    return ::fsync(fd);
}

int FileCalls::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}

FileCalls& FileCalls::System() {
    static FileCalls calls;
    return calls;
}

QString SystemError(int error) {
    return qt_error_string(error);
}

QString WriteWholeFile(const QString& path, const QByteArray& text, FileCalls& calls) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return SystemError(errno);
    }
    // Until the rename, path holds what it held: a failure takes the temporary file away.
    const auto dropTemporary = [&temporary](const QString& why) {
        ::unlink(temporary.constData());
        return why;
    };
    int error = 0;
    if (::fchmod(fd, ModeFor(target)) != 0 || !WriteAll(calls, fd, text, error) ||
        calls.Sync(fd) != 0) {
        error = error != 0 ? error : errno;
        ::close(fd);
        return dropTemporary(SystemError(error));
    }
    if (const QString problem = ReadBackProblem(fd, text); !problem.isEmpty()) {
        ::close(fd);
        return dropTemporary(problem);
    }
    if (::close(fd) != 0) {
        return dropTemporary(SystemError(errno));
    }
    if (calls.Rename(temporary.constData(), target.constData()) != 0) {
        return dropTemporary(SystemError(errno));
    }
    // The rename reaches the disk with the folder. A file system that cannot sync a folder
    // says EINVAL; its renames are as safe as it makes them.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        return SystemError(errno);
    }
    const bool synced = calls.SyncFolder(folderFd) == 0 || errno == EINVAL;
    error = errno;
    ::close(folderFd);
    return synced ? QString() : SystemError(error);
}

OutputFile::OutputFile(FileCalls& calls) : m_calls(calls) {}

OutputFile::~OutputFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool OutputFile::Open(const QString& path) {
    m_error.clear();
    m_path = QFile::encodeName(path);
    // Not emptied on opening: whatever it is, it is looked at first.
    constexpr int kFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(m_path.constData(), kFlags | O_CREAT | O_EXCL, kNewFileMode);
    m_created = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
        // An old file, or a link: a link to nothing yet makes the file it names.
        fd = ::open(m_path.constData(), kFlags | O_CREAT, kNewFileMode);
    }
    if (fd < 0) {
        m_error = SystemError(errno);
        return false;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0)) {
        m_error = SystemError(errno);
    } else if (!S_ISREG(info.st_mode)) {
        m_error = QCoreApplication::translate("OutputFile", "it is not a regular file");
    }
    if (Failed()) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool OutputFile::Write(const QByteArray& bytes) {
    if (m_fd < 0) {
        return false;
    }
    int error = 0;
    if (!WriteAll(m_calls, m_fd, bytes, error)) {
        FailWith(error);
        return false;
    }
    return true;
}

bool OutputFile::Close() {
    if (m_fd < 0) {
        return !Failed();
    }
    if (m_calls.Sync(m_fd) != 0) {
        FailWith(errno);
        return false;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        m_error = SystemError(errno);
        return false;
    }
    return true;
}

void OutputFile::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_created) {
        ::unlink(m_path.constData());
        m_created = false;
    }
}

void OutputFile::FailWith(int error) {
    m_error = SystemError(error);
    ::close(m_fd);
    m_fd = -1;
}

}  // namespace velmora
