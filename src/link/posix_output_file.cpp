// The checked writes' system calls on Linux and its kin.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "link/file_ops.h"
#include "link/output_file.h"

namespace velmora {

namespace {

// Files the program makes: read and write for everyone the user's umask allows, as other
// programs make theirs.
constexpr mode_t kNewFileMode = 0666;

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

}  // namespace

namespace file_ops {

QByteArray EncodePath(const QString& path) {
    return QFile::encodeName(path);
}

int CreateTemporaryBeside(const QByteArray& target, QByteArray& name) {
    name = target + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0 && ::fchmod(fd, ModeFor(target)) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.constData());
        errno = error;
        return -1;
    }
    return fd;
}

qint64 FileSize(int fd) {
    struct stat info = {};
    return ::fstat(fd, &info) == 0 ? static_cast<qint64>(info.st_size) : -1;
}

qint64 ReadAt(int fd, char* data, qint64 size, qint64 offset) {
    return ::pread(fd, data, static_cast<size_t>(size), static_cast<off_t>(offset));
}

int CloseFile(int fd) {
    return ::close(fd);
}

void RemoveFile(const QByteArray& path) {
    ::unlink(path.constData());
}

int SyncFolderOf(FileCalls& calls, const QString& path) {
    // A file system that cannot sync a folder says EINVAL; its renames are as safe as it
    // makes them.
    const QByteArray folder = EncodePath(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = calls.SyncFolder(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error == EINVAL ? 0 : error;
}

}  // namespace file_ops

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

bool OutputFile::Open(const QString& path) {
    m_error.clear();
    m_path = file_ops::EncodePath(path);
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

}  // namespace velmora
