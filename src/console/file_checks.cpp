#include "console/file_checks.h"

#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>

#include <QRegularExpression>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "link/port_names.h"
#ifdef _WIN32
#include "link/output_file.h"
#endif

namespace velmora {

namespace {

// Links to links are followed this far when a path's end does not exist; the system gives
// up at 40, and no real path comes near either.
constexpr int kMaxLinkDepth = 40;

#ifdef _WIN32
// A port by its own name ("COM7", "\\.\COM12", any case) or an empty string: a port is never
// opened to be looked at, as opening it changes its lines.
QString PortNameOf(const QString& path) {
    static const QRegularExpression port(QStringLiteral(R"(^(?:[\\/]{2}[.?][\\/])?(COM\d+)$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = port.match(path);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// A name Windows keeps for a device in every folder ("NUL", "c:\work\com1.json"), or a
// path in the device namespace ("\\.\PhysicalDrive0").
bool IsDeviceName(const QString& path) {
    static const QRegularExpression reserved(
        QStringLiteral(R"(^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\..*)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression deviceSpace(QStringLiteral(R"(^[\\/]{2}[.?][\\/])"));
    const QString name = QDir::fromNativeSeparators(path).section(QLatin1Char('/'), -1).trimmed();
    return !PortNameOf(path).isEmpty() || reserved.match(name).hasMatch() ||
           deviceSpace.match(path).hasMatch();
}

bool StatOf(const QString& path, struct _stat64& info) {
    return !path.isEmpty() && PortNameOf(path).isEmpty() &&
           ::_wstat64(WidePath(path).c_str(), &info) == 0;
}

// A file on Windows is known by its volume's serial number and its index on that volume.
struct FileIdentity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool operator==(const FileIdentity&) const = default;
};

bool IdentityOf(const QString& path, FileIdentity& identity) {
    if (path.isEmpty() || !PortNameOf(path).isEmpty()) {
        return false;
    }
    // No access asked for: the file's facts only; a folder opens with backup semantics.
    const HANDLE handle = ::CreateFileW(
        WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool known =
        ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return known;
}
#else
bool StatOf(const QString& path, struct stat& info) {
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0;
}
#endif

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
#ifdef _WIN32
    if (IsDeviceName(path)) {
        return PathKind::Device;
    }
    struct _stat64 info = {};
#else
    struct stat info = {};
#endif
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
#ifdef _WIN32
    if (const QString port = PortNameOf(a); !port.isEmpty() || !PortNameOf(b).isEmpty()) {
        return port == PortNameOf(b);
    }
    FileIdentity first;
    FileIdentity second;
    if (IdentityOf(a, first) && IdentityOf(b, second)) {
        return first == second;
    }
    // Names on Windows are the same in any case.
    return ResolvedPath(a).compare(ResolvedPath(b), Qt::CaseInsensitive) == 0;
#else
    struct stat first = {};
    struct stat second = {};
    if (StatOf(a, first) && StatOf(b, second)) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    return ResolvedPath(a) == ResolvedPath(b);
#endif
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
