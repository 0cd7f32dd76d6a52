#pragma once

// The system's own file calls under the checked writes (output_file.cpp), one set for each
// system: the steps are the same everywhere, the calls and the names they take are not.

#include <QByteArray>
#include <QString>

#include "link/output_file.h"

namespace velmora::file_ops {

// A path as FileCalls and the calls below take it.
QByteArray EncodePath(const QString& path);

// Creates a new file beside target for a whole-file write, open for writing and reading
// back, with the permissions the file at target has (a new file's where there is none);
// its name in name. -1 with errno set when it cannot.
int CreateTemporaryBeside(const QByteArray& target, QByteArray& name);

// The size of the file behind fd; -1 with errno set.
qint64 FileSize(int fd);

// Reads up to size bytes at offset of the file behind fd: how many it read (0 at its end),
// or -1 with errno set.
qint64 ReadAt(int fd, char* data, qint64 size, qint64 offset);

// Closes fd: 0, or -1 with errno set.
int CloseFile(int fd);

void RemoveFile(const QByteArray& path);

// Brings the folder that holds path to the disk, with a rename just made in it: 0, or the
// errno value of the failure.
int SyncFolderOf(FileCalls& calls, const QString& path);

}  // namespace velmora::file_ops
