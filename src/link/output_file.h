#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#ifdef _WIN32
#include <string>
#endif

namespace velmora {

// The system calls the program's own files are written with. The program uses the system's;
// a test puts in calls that fail as a full disk or a failing drive does. Each returns what the
// system call returns, with errno set on failure.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual ssize_t Write(int fd, const char* data, size_t size);
    virtual int Sync(int fd);        // a file's data to the disk
    virtual int SyncFolder(int fd);  // a folder's entries (a rename in it) to the disk
    virtual int Rename(const char* from, const char* to);

    static FileCalls& System();
};

// The system's text for an errno value ("No space left on device").
QString SystemError(int error);

#ifdef _WIN32
// A path as the system's wide calls take it: any characters, backslashes. The paths FileCalls
// is given are UTF-8.
std::wstring WidePath(const QString& path);
std::wstring WidePath(const char* utf8);
#endif

// Writes text to path whole or not at all: a temporary file beside path is written, synced
// to the disk and read back, then renamed over path, and the folder is synced. When a step
// before the rename fails, the temporary file is removed and path keeps what it held. Empty
// on success, else the system's reason ("No space left on device").
QString WriteWholeFile(const QString& path, const QByteArray& text,
                       FileCalls& calls = FileCalls::System());

// A regular file written piece by piece (the line trace), every write checked. The first
// failure closes it and is kept: nothing more is written, and Error() says why.
class OutputFile {
public:
    explicit OutputFile(FileCalls& calls = FileCalls::System());
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates path, or empties the regular file there. Opening never waits: anything but a
    // regular file (a device, a FIFO) is refused once opened.
    bool Open(const QString& path);
    bool IsOpen() const { return m_fd >= 0; }
    // Closes the file and removes it when Open created it; an old file, emptied, stays.
    void Discard();
    bool Failed() const { return !m_error.isEmpty(); }
    QString Error() const { return m_error; }

    // Writes every byte, or fails.
    bool Write(const QByteArray& bytes);

    // Syncs the file to the disk and closes it; false when that or an earlier write failed.
    bool Close();

private:
    void FailWith(int error);

    FileCalls& m_calls;
    QByteArray m_path;
    bool m_created = false;
    int m_fd = -1;
    QString m_error;
};

}  // namespace velmora
