#pragma once

#include <QString>

namespace velmora {

// What a path names on disk, links followed.
enum class PathKind {
    Missing,  // nothing, or a link to nothing
    File,     // a regular file
    Folder,
    Fifo,
    Device,  // a character or block device: a port, a terminal, a disk
    Other,   // a socket
};
PathKind KindOf(const QString& path);
// The kind of an open file, from its st_mode.
PathKind KindOfMode(unsigned mode);

// "a folder", "a FIFO (named pipe)", ...: what a path is instead of a file, for a message;
// empty for a file or nothing.
QString KindName(PathKind kind);

// Whether two paths name one file: the same device and inode where both exist, otherwise the
// same path once every link and ".." in it is resolved. Empty paths name no file.
bool SameFile(const QString& a, const QString& b);

// Why a file the program writes (option is "--save" or "--trace") may not be at path: it is
// the port, a device, a FIFO or another thing that is no regular file. Empty when it may;
// a missing path may be (whether its folder can take it is asked apart).
QString OutputTargetProblem(const QString& option, const QString& path, const QString& port);

}  // namespace velmora
