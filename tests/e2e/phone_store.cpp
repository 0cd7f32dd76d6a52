/*
 * Builds, writes and reads back the phone's text store, so that a test can seed a block before the
 * phone starts and compare it with what was saved.
 */
#include "phone_store.h"

#include <QFile>
#include <QStringList>

#include "support/hex.h"

namespace velmora::e2e {

// The size must be at least 1, since the first byte is set unconditionally. With contrast 32 the
// block begins 20 43 46; at 45 bytes the last is 0x40 + 3 * 44 = 0xC4, still within one byte.
QByteArray BlockWithContrast(quint8 contrast, int size) {
    QByteArray block(size, '\0');
    block[0] = static_cast<char>(contrast);
    for (int i = 1; i < size; ++i) {
        block[i] = static_cast<char>(0x40 + 3 * i);
    }
    return block;
}

bool WritePhoneStore(const QString& path, int number, const QByteArray& data, quint8 attr) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const QString line = QStringLiteral("block %1 attr %2 data %3\n")
                             .arg(number)
                             .arg(attr, 2, 16, QLatin1Char('0'))
                             .arg(test::HexText(data));
    // Latin-1 gives one byte per character, so a short write shows as a count below the line's
    // length.
    return file.write(line.toLatin1()) == line.size();
}

std::optional<PhoneBlock> ReadPhoneStore(const QString& path, int number, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error =
            QStringLiteral("cannot read the phone's store %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 5 || fields[0] != QLatin1String("block") ||
            fields[1] != QString::number(number)) {
            continue;
        }
        // The first line with the wanted number decides: if it is malformed, later lines are not
        // tried.
        if (fields[2] != QLatin1String("attr") || fields[4] != QLatin1String("data")) {
            break;
        }
        PhoneBlock block;
        bool ok = false;
        block.attr = static_cast<quint8>(fields[3].toUInt(&ok, 16));
        for (const QString& field : fields.mid(5)) {
            bool byteOk = false;
            block.data.append(static_cast<char>(field.toUInt(&byteOk, 16)));
            // One unreadable byte rejects the whole block, while a line that ends after "data" can
            // still give an empty one.
            ok = ok && byteOk;
        }
        if (!ok) {
            break;
        }
        return block;
    }
    *error = QStringLiteral("the phone's store %1 holds no readable block %2:\n%3")
                 .arg(path)
                 .arg(number)
                 .arg(text);
    return std::nullopt;
}

}  // namespace velmora::e2e
