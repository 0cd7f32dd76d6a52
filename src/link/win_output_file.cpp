// The checked writes' system calls on Windows: the C runtime's file descriptors and the
// system's wide calls, so a name may hold any characters. A rename
// there replaces the old file and reaches the disk itself; a folder has nothing to sync.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "link/file_ops.h"
#include "link/output_file.h"

namespace velmora {

namespace {

// Files the program makes: the user may read and write them.
constexpr int kNewFileMode = _S_IREAD | _S_IWRITE;
// Names a temporary file may take before the folder is judged full of them.
constexpr int kTemporaryNameTries = 100;

// The errno value closest to a failed Win32 call's error, for one kind of message.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        default:
            return EIO;
    }
}

}  // namespace

std::wstring WidePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

std::wstring WidePath(const char* utf8) {
    return WidePath(QString::fromUtf8(utf8));
}

namespace file_ops {

QByteArray EncodePath(const QString& path) {
    return path.toUtf8();
}

// The name is the target's with a random ending. The new file takes its permissions from
// the folder, as any file made there does.
int CreateTemporaryBeside(const QByteArray& target, QByteArray& name) {
    for (int i = 0; i < kTemporaryNameTries; ++i) {
        name = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd =
            ::_wopen(WidePath(name.constData()).c_str(),
                     _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, kNewFileMode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

qint64 FileSize(int fd) {
    struct _stat64 info = {};
    return ::_fstat64(fd, &info) == 0 ? static_cast<qint64>(info.st_size) : -1;
}

qint64 ReadAt(int fd, char* data, qint64 size, qint64 offset) {
    if (::_lseeki64(fd, offset, SEEK_SET) != offset) {
        return -1;
    }
    return ::_read(fd, data, static_cast<unsigned>(std::min<qint64>(size, INT_MAX)));
}

int CloseFile(int fd) {
    return ::_close(fd);
}

void RemoveFile(const QByteArray& path) {
    ::_wunlink(WidePath(path.constData()).c_str());
}

int SyncFolderOf(FileCalls& calls, const QString&) {
    // The rename was written through; the folder's sync stays a step a test can fail.
    return calls.SyncFolder(-1) == 0 ? 0 : errno;
}

}  // namespace file_ops

ssize_t FileCalls::Write(int fd, const char* data, size_t size) {
    return ::_write(fd, data, static_cast<unsigned>(std::min<size_t>(size, INT_MAX)));
}

int FileCalls::Sync(int fd) {
    // FlushFileBuffers on the file's handle.
    return ::_commit(fd);
}

int FileCalls::SyncFolder(int) {
    return 0;
}

int FileCalls::Rename(const char* from, const char* to) {
    if (::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    errno = ErrnoOf(::GetLastError());
    return -1;
}

FileCalls& FileCalls::System() {
    static FileCalls calls;
    return calls;
}

QString SystemError(int error) {
    // The C runtime's text: Qt's own reads the number as a Win32 error.
    return QString::fromLocal8Bit(std::strerror(error));
}

bool OutputFile::Open(const QString& path) {
    m_error.clear();
    m_path = file_ops::EncodePath(path);
    const std::wstring wide = WidePath(path);
    constexpr int kFlags = _O_WRONLY | _O_BINARY | _O_NOINHERIT;
    int fd = ::_wopen(wide.c_str(), kFlags | _O_CREAT | _O_EXCL, kNewFileMode);
    m_created = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
        fd = ::_wopen(wide.c_str(), kFlags, kNewFileMode);
    }
    if (fd < 0) {
        m_error = SystemError(errno);
        return false;
    }
    // A console, a port or NUL is a character device; a pipe is no disk file either.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        m_error = QCoreApplication::translate("OutputFile", "it is not a regular file");
    } else if (::_chsize_s(fd, 0) != 0) {
        m_error = SystemError(errno);
    }
    if (Failed()) {
        ::_close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

}  // namespace velmora
