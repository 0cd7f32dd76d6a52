#include "console/block_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <limits>
#include <optional>

#include "console/file_checks.h"
#include "link/system_text.h"

namespace velmora {

namespace {

constexpr char kFormat[] = "velmora-block";
constexpr int kVersion = 1;

// A saved block file is a few hundred bytes; anything far larger is not one.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

// Read in the user's language when a message is made, not as the program starts.
QString SaveAgain() {
    return QCoreApplication::translate(
        "BlockFile", " Save the block again with velmora read --port DEVICE --save FILE.");
}

// Pairs of hexadecimal digits, blanks between them allowed.
std::optional<ByteString> HexField(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c.isSpace()) {
            continue;
        }
        const char16_t u = c.unicode();
        const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (!hex) {
            return std::nullopt;
        }
        digits += c;
    }
    if (digits.size() % 2 != 0) {
        return std::nullopt;
    }
    return QByteArray::fromHex(digits.toLatin1());
}

// A JSON number that is a whole number within [least, most].
std::optional<int> WholeField(const QJsonValue& v, int least, int most) {
    if (!v.isDouble()) {
        return std::nullopt;
    }
    const double d = v.toDouble();
    if (d != static_cast<double>(static_cast<long long>(d)) || d < least || d > most) {
        return std::nullopt;
    }
    return static_cast<int>(d);
}

QString Member(const char* name) {
    return QStringLiteral("\"%1\"").arg(QLatin1String(name));
}

}  // namespace

QByteArray BlockFileText(const SavedBlock& saved) {
    QJsonObject o;
    o[QStringLiteral("format")] = QString::fromLatin1(kFormat);
    o[QStringLiteral("version")] = kVersion;
    o[QStringLiteral("block")] = saved.block.Number;
    o[QStringLiteral("attr")] = HexBytes(OneByte(saved.block.Attr));
    o[QStringLiteral("size")] = static_cast<int>(saved.block.Data.size());
    o[QStringLiteral("data")] = HexBytes(saved.block.Data);
    o[QStringLiteral("info")] = HexBytes(saved.infoReply);
    o[QStringLiteral("port")] = saved.port;
    o[QStringLiteral("saved")] = saved.savedAt.toUTC().toString(Qt::ISODateWithMs);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

BlockFileRead ParseBlockFile(const QByteArray& text) {
    BlockFileRead r;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (doc.isNull() || !doc.isObject()) {
        r.error = doc.isNull()
                      ? QCoreApplication::translate("BlockFile", "it is not JSON (%1 at byte %2).")
                            .arg(parseError.errorString())
                            .arg(parseError.offset)
                      : QCoreApplication::translate("BlockFile", "it holds no JSON object.");
        return r;
    }
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("format")).toString() != QLatin1String(kFormat)) {
        r.error = QCoreApplication::translate("BlockFile",
                                              "it is not a saved block (its %1 is not \"%2\").")
                      .arg(Member("format"), QLatin1String(kFormat));
        return r;
    }
    const std::optional<int> version = WholeField(o.value(QStringLiteral("version")), 1, kVersion);
    if (!version) {
        r.error = QCoreApplication::translate("BlockFile",
                                              "its %1 is not %2; this program reads version %2.")
                      .arg(Member("version"))
                      .arg(kVersion);
        return r;
    }
    const std::optional<int> number =
        WholeField(o.value(QStringLiteral("block")), std::numeric_limits<std::int16_t>::min(),
                   std::numeric_limits<std::int16_t>::max());
    if (!number) {
        r.error = QCoreApplication::translate("BlockFile", "its %1 is not a block number.")
                      .arg(Member("block"));
        return r;
    }
    const std::optional<ByteString> attr = HexField(o.value(QStringLiteral("attr")).toString());
    if (!attr || attr->size() != 1) {
        r.error = QCoreApplication::translate("BlockFile", "its %1 is not one byte in hexadecimal.")
                      .arg(Member("attr"));
        return r;
    }
    const std::optional<int> size = WholeField(o.value(QStringLiteral("size")), 0, kMaxBlockSize);
    if (!size) {
        r.error = QCoreApplication::translate("BlockFile", "its %1 is not a block size (0 to %2).")
                      .arg(Member("size"))
                      .arg(kMaxBlockSize);
        return r;
    }
    const QJsonValue dataValue = o.value(QStringLiteral("data"));
    const std::optional<ByteString> data = HexField(dataValue.toString());
    if (!dataValue.isString() || !data) {
        r.error = QCoreApplication::translate("BlockFile", "its %1 is not bytes in hexadecimal.")
                      .arg(Member("data"));
        return r;
    }
    if (data->size() != *size) {
        r.error =
            QCoreApplication::translate("BlockFile",
                                        "its %1 holds %2 bytes but its %3 says %4: the file was "
                                        "changed or cut short.")
                .arg(Member("data"))
                .arg(data->size())
                .arg(Member("size"))
                .arg(*size);
        return r;
    }
    // A contrast the phone cannot take leaves its display unusable until a good block is
    // written: such a file was edited by hand or damaged.
    if (*number == kContrastBlock && !data->isEmpty() && ByteAt(*data, 0) > kMaxContrast) {
        r.error = QCoreApplication::translate(
                      "BlockFile",
                      "its contrast, the first byte of %1, is %2 (%3), but the phone takes 0 to "
                      "%4 (%5 to %6); with it the phone's display could not be used. Change "
                      "that byte to %5 to %6.")
                      .arg(Member("data"), HexBytes(data->left(1)))
                      .arg(ByteAt(*data, 0))
                      .arg(kMaxContrast)
                      .arg(HexBytes(OneByte(0)), HexBytes(OneByte(kMaxContrast)));
        return r;
    }
    const QJsonValue infoValue = o.value(QStringLiteral("info"));
    const std::optional<ByteString> info = HexField(infoValue.toString());
    if (!infoValue.isString() || !info) {
        r.error = QCoreApplication::translate("BlockFile", "its %1 is not bytes in hexadecimal.")
                      .arg(Member("info"));
        return r;
    }
    const QDateTime savedAt =
        QDateTime::fromString(o.value(QStringLiteral("saved")).toString(), Qt::ISODateWithMs);
    if (!savedAt.isValid()) {
        r.error =
            QCoreApplication::translate("BlockFile", "its %1 is not a time.").arg(Member("saved"));
        return r;
    }
    r.saved.block.Number = static_cast<std::int16_t>(*number);
    r.saved.block.Attr = ByteAt(*attr, 0);
    r.saved.block.Data = *data;
    r.saved.infoReply = *info;
    r.saved.port = o.value(QStringLiteral("port")).toString();
    r.saved.savedAt = savedAt.toUTC();
    return r;
}

QString SaveBlockFile(const QString& path, const SavedBlock& saved, FileCalls& calls) {
    // A link to a saved block is kept: the file it points to takes the new block.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString problem =
        WriteWholeFile(canonical.isEmpty() ? path : canonical, BlockFileText(saved), calls);
    if (!problem.isEmpty()) {
        return QCoreApplication::translate(
                   "BlockFile",
                   "The block cannot be saved to %1: %2. Check the free space and "
                   "the folder, then run the command again.")
            .arg(path, problem);
    }
    return {};
}

BlockFileRead LoadBlockFile(const QString& path) {
    BlockFileRead r;
    const auto notAFile = [&](PathKind kind) {
        r.error = QCoreApplication::translate("BlockFile",
                                              "The file %1 cannot be used: it is %2, not a "
                                              "saved block file. Give the file that --save "
                                              "wrote.")
                      .arg(path, KindName(kind));
        return r;
    };
    // Looked at before it is opened: opening a FIFO waits for a writer, opening a port
    // changes its lines.
    if (const PathKind kind = KindOf(path); kind != PathKind::File && kind != PathKind::Missing) {
        return notAFile(kind);
    }
    const auto cannotRead = [&](int error) {
        r.error = QCoreApplication::translate("BlockFile", "The saved block %1 cannot be read: %2.")
                      .arg(path, SystemError(error));
        return r;
    };
#ifdef _WIN32
    const int fd = ::_wopen(WidePath(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
#endif
    if (fd < 0) {
        return cannotRead(errno);
    }
    // What was opened may not be what was looked at a moment before.
#ifdef _WIN32
    struct _stat64 info = {};
    if (::_fstat64(fd, &info) != 0) {
#else
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
#endif
        const int error = errno;
        ::close(fd);
        return cannotRead(error);
    }
    if (const PathKind kind = KindOfMode(info.st_mode); kind != PathKind::File) {
        ::close(fd);
        return notAFile(kind);
    }
    if (info.st_size > kMaxFileBytes) {
        ::close(fd);
        r.error = QCoreApplication::translate(
                      "BlockFile", "The file %1 is not a saved block: it is far too large.")
                      .arg(path);
        return r;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return cannotRead(EIO);
    }
    const QByteArray text = file.read(kMaxFileBytes);
    if (file.error() != QFileDevice::NoError) {
        r.error = QCoreApplication::translate("BlockFile", "The saved block %1 cannot be read: %2.")
                      .arg(path, SystemClause(file.errorString()));
        return r;
    }
    r = ParseBlockFile(text);
    if (!r.error.isEmpty()) {
        r.error = QCoreApplication::translate("BlockFile", "The file %1 cannot be used: %2")
                      .arg(path, r.error) +
                  SaveAgain();
    }
    return r;
}

QString CheckSaveTarget(const QString& path, const QString& port) {
    if (const QString problem = OutputTargetProblem(QStringLiteral("--save"), path, port);
        !problem.isEmpty()) {
        return problem;
    }
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir()) {
        return QCoreApplication::translate(
                   "BlockFile", "The block cannot be saved to %1: the folder %2 does not exist.")
            .arg(path, folder.filePath());
    }
    if (!folder.isWritable()) {
        return QCoreApplication::translate(
                   "BlockFile",
                   "The block cannot be saved to %1: the folder %2 cannot be "
                   "written to. Give a path in a folder you can write to.")
            .arg(path, folder.filePath());
    }
    return {};
}

namespace {

QString Refusal(const QString& path, const QString& what) {
    return QCoreApplication::translate(
               "BlockFile", "The file %1 does not fit this phone: %2. Nothing was written.")
        .arg(path, what);
}

}  // namespace

QString MissingOnPhone(const QString& path, const SavedBlock& saved) {
    return Refusal(path, QCoreApplication::translate(
                             "BlockFile", "it holds block %1, which the phone does not have")
                             .arg(saved.block.Number));
}

QString CheckAgainstPhone(const QString& path, const SavedBlock& saved, const BlockRecord& phone) {
    const auto refuse = [&](const QString& what) { return Refusal(path, what); };
    if (saved.block.Number != phone.Number) {
        return refuse(
            QCoreApplication::translate("BlockFile", "it holds block %1, the phone's block is %2")
                .arg(saved.block.Number)
                .arg(phone.Number));
    }
    if (saved.block.Data.size() != phone.Data.size()) {
        return refuse(QCoreApplication::translate("BlockFile",
                                                  "it holds %1 bytes, the phone's block %2 has %3")
                          .arg(saved.block.Data.size())
                          .arg(phone.Number)
                          .arg(phone.Data.size()));
    }
    if (saved.block.Attr != phone.Attr) {
        return refuse(QCoreApplication::translate("BlockFile",
                                                  "its attribute is %1, the phone's block has %2")
                          .arg(HexBytes(OneByte(saved.block.Attr)), HexBytes(OneByte(phone.Attr))));
    }
    return {};
}

}  // namespace velmora
