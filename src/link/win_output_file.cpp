// The checked writes on Windows: the same steps as elsewhere through the C runtime's file
// descriptors and the system's wide calls, so a name may hold any characters. A rename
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

// Why the file behind fd does not hold exactly text, or nothing when it does.
QString ReadBackProblem(int fd, const QByteArray& text) {
    struct _stat64 written = {};
    if (::_fstat64(fd, &written) != 0) {
        return SystemError(errno);
    }
    QByteArray back(text.size(), '\0');
    qint64 got = written.st_size;
    if (written.st_size == text.size()) {
        if (::_lseeki64(fd, 0, SEEK_SET) != 0) {
            return SystemError(errno);
        }
        got = 0;
        while (got < back.size()) {
            const int n = ::_read(fd, back.data() + got, static_cast<unsigned>(back.size() - got));
            if (n < 0) {
                return SystemError(errno);
            }
            if (n == 0) {
                break;
            }
            got += n;
        }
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

// A new file beside target, opened for writing and reading back; its UTF-8 name in name.
int CreateTemporary(const QByteArray& target, QByteArray& name) {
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

}  // namespace

std::wstring WidePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

std::wstring WidePath(const char* utf8) {
    return WidePath(QString::fromUtf8(utf8));
}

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

QString WriteWholeFile(const QString& path, const QByteArray& text, FileCalls& calls) {
    const QByteArray target = path.toUtf8();
    QByteArray temporary;
    const int fd = CreateTemporary(target, temporary);
    if (fd < 0) {
        return SystemError(errno);
    }
    // Until the rename, path holds what it held: a failure takes the temporary file away.
    const auto dropTemporary = [&temporary](const QString& why) {
        ::_wunlink(WidePath(temporary.constData()).c_str());
        return why;
    };
    int error = 0;
    if (!WriteAll(calls, fd, text, error) || calls.Sync(fd) != 0) {
        error = error != 0 ? error : errno;
        ::_close(fd);
        return dropTemporary(SystemError(error));
    }
    if (const QString problem = ReadBackProblem(fd, text); !problem.isEmpty()) {
        ::_close(fd);
        return dropTemporary(problem);
    }
    if (::_close(fd) != 0) {
        return dropTemporary(SystemError(errno));
    }
    if (calls.Rename(temporary.constData(), target.constData()) != 0) {
        return dropTemporary(SystemError(errno));
    }
    // The rename was written through; the folder's sync stays a step a test can fail.
    return calls.SyncFolder(-1) == 0 ? QString() : SystemError(errno);
}

OutputFile::OutputFile(FileCalls& calls) : m_calls(calls) {}

OutputFile::~OutputFile() {
    if (m_fd >= 0) {
        ::_close(m_fd);
    }
}

bool OutputFile::Open(const QString& path) {
    m_error.clear();
    m_path = path.toUtf8();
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
    if (::_close(fd) != 0) {
        m_error = SystemError(errno);
        return false;
    }
    return true;
}

void OutputFile::Discard() {
    if (m_fd >= 0) {
        ::_close(m_fd);
        m_fd = -1;
    }
    if (m_created) {
        ::_wunlink(WidePath(m_path.constData()).c_str());
        m_created = false;
    }
}

void OutputFile::FailWith(int error) {
    m_error = SystemError(error);
    ::_close(m_fd);
    m_fd = -1;
}

}  // namespace velmora
