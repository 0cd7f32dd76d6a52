#include "console/file_checks.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "link/port_names.h"

namespace velmora {

namespace {

// Links to links are followed this far when a path's end does not exist; the system gives
// up at 40, and no real path comes near either.
constexpr int kMaxLinkDepth = 40;

bool StatOf(const QString& path, struct stat& info) {
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

// The path with every link and ".." resolved, as far as it exists: a file yet to be made is
// its folder's resolved path and its name.
QString ResolvedPath(const QString& path, int depth = 0) {
    const QFileInfo info(path);
    if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty()) {
        return canonical;
    }
    if (info.isSymLink() && depth < kMaxLinkDepth) {
        return ResolvedPath(info.symLinkTarget(), depth + 1);
    }
    const QString folder = QDir(info.absolutePath()).canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : QDir(folder).filePath(info.fileName());
}

}  // namespace

PathKind KindOf(const QString& path) {
    struct stat info = {};
    return StatOf(path, info) ? KindOfMode(info.st_mode) : PathKind::Missing;
}

PathKind KindOfMode(unsigned mode) {
    if (S_ISREG(mode)) {
        return PathKind::File;
    }
    if (S_ISDIR(mode)) {
        return PathKind::Folder;
    }
    if (S_ISFIFO(mode)) {
        return PathKind::Fifo;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return PathKind::Device;
    }
    return PathKind::Other;
}

QString KindName(PathKind kind) {
    switch (kind) {
        case PathKind::Missing:
        case PathKind::File:
            return {};
        case PathKind::Folder:
            return QCoreApplication::translate("FileChecks", "a folder");
        case PathKind::Fifo:
            return QCoreApplication::translate("FileChecks", "a FIFO (named pipe)");
        case PathKind::Device:
            return QCoreApplication::translate("FileChecks", "a device");
        case PathKind::Other:
            break;
    }
    return QCoreApplication::translate("FileChecks", "a socket or other special file");
}

bool SameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) {
        return false;
    }
    struct stat first = {};
    struct stat second = {};
    if (StatOf(a, first) && StatOf(b, second)) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    return ResolvedPath(a) == ResolvedPath(b);
}

QString OutputTargetProblem(const QString& option, const QString& path, const QString& port) {
    if (!port.isEmpty() && SameFile(path, PortDevice(port))) {
        return QCoreApplication::translate(
                   "FileChecks",
                   "%1 names %2, the port the phone is on; give it a file of its own.")
            .arg(option, path);
    }
    const PathKind kind = KindOf(path);
    if (kind == PathKind::Missing || kind == PathKind::File) {
        return {};
    }
    if (kind == PathKind::Folder) {
        return QCoreApplication::translate("FileChecks",
                                           "%1 names the folder %2; give a file name.")
            .arg(option, path);
    }
    return QCoreApplication::translate("FileChecks",
                                       "%1 names %2, which is %3, not a file; give the name of "
                                       "a file in a folder you can write to.")
        .arg(option, path, KindName(kind));
}

}  // namespace velmora
