#include "link/output_file.h"

#include <QCoreApplication>
#include <cerrno>

#include "link/file_ops.h"

namespace velmora {

using namespace file_ops;

namespace {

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

// Reads the file behind fd from its start into data, up to size bytes: how many it read,
// or -1 with errno set.
qint64 ReadFromStart(int fd, char* data, qint64 size) {
    qint64 got = 0;
    while (got < size) {
        const qint64 n = ReadAt(fd, data + got, size - got, got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? -1 : got;
        }
        got += n;
    }
    return got;
}

// Why the file behind fd does not hold exactly text, or nothing when it does.
QString ReadBackProblem(int fd, const QByteArray& text) {
    const qint64 size = FileSize(fd);
    if (size < 0) {
        return SystemError(errno);
    }
    QByteArray back(text.size(), '\0');
    const qint64 got = size == text.size() ? ReadFromStart(fd, back.data(), back.size()) : size;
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

QString WriteWholeFile(const QString& path, const QByteArray& text, FileCalls& calls) {
    const QByteArray target = EncodePath(path);
    QByteArray temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0) {
        return SystemError(errno);
    }
    // Until the rename, path holds what it held: a failure takes the temporary file away.
    const auto dropTemporary = [&temporary](const QString& why) {
        RemoveFile(temporary);
        return why;
    };
    int error = 0;
    if (!WriteAll(calls, fd, text, error) || calls.Sync(fd) != 0) {
        error = error != 0 ? error : errno;
        CloseFile(fd);
        return dropTemporary(SystemError(error));
    }
    if (const QString problem = ReadBackProblem(fd, text); !problem.isEmpty()) {
        CloseFile(fd);
        return dropTemporary(problem);
    }
    if (CloseFile(fd) != 0) {
        return dropTemporary(SystemError(errno));
    }
    if (calls.Rename(temporary.constData(), target.constData()) != 0) {
        return dropTemporary(SystemError(errno));
    }
    error = SyncFolderOf(calls, path);
    return error == 0 ? QString() : SystemError(error);
}

OutputFile::OutputFile(FileCalls& calls) : m_calls(calls) {}

OutputFile::~OutputFile() {
    if (m_fd >= 0) {
        CloseFile(m_fd);
    }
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
    if (CloseFile(fd) != 0) {
        m_error = SystemError(errno);
        return false;
    }
    return true;
}

void OutputFile::Discard() {
    if (m_fd >= 0) {
        CloseFile(m_fd);
        m_fd = -1;
    }
    if (m_created) {
        RemoveFile(m_path);
        m_created = false;
    }
}

void OutputFile::FailWith(int error) {
    m_error = SystemError(error);
    CloseFile(m_fd);
    m_fd = -1;
}

}  // namespace velmora
