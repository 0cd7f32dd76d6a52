/*
 * Turns a set of parameter blocks into lines of text and back, and keeps that text in a file. Load
 * reads the whole file and hands it to FromText; Save writes out what ToText gives, so the file
 * format lives in the two text methods. Parsing is all or nothing: the store's map is replaced
 * only after the last line has passed, and a failure comes back as false with a message in error.
 */
#include "block_store.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include "frame_bytes.h"

namespace velmora::phone {

namespace {

// The default block's length: the size of block 5007.
constexpr int kDefaultBlockSize = 45;

// Starts with # so that FromText skips it as a comment when the file is read back.
const QString kHeader =
    QStringLiteral("# velmora-phone parameter blocks: block NUMBER attr HEX data HEX HEX ...\n");

// Takes one or two digits: "2C" gives 44, while "020" is refused for its length although its value
// would fit. On failure out is left alone.
bool ParseHexByte(const QString& token, std::uint8_t& out) {
    bool ok = false;
    const uint value = token.toUInt(&ok, 16);
    if (!ok || token.size() > 2 || value > 0xFF) {
        return false;
    }
    out = static_cast<std::uint8_t>(value);
    return true;
}

}  // namespace

BlockStore BlockStore::Default() {
    StoredBlock block;
    block.data.append(static_cast<char>(kDefaultContrast));
    // Starts at 1 because the contrast already holds index 0; the last byte is 44, hex 2C.
    for (int i = 1; i < kDefaultBlockSize; ++i) {
        block.data.append(static_cast<char>(i));
    }
    BlockStore store;
    store.Put(bytes::kContrastBlock, block);
    return store;
}

// The pointer leads into the map itself: a later Put for the same number changes what it shows,
// and after a successful FromText or Load it must not be used any more.
const StoredBlock* BlockStore::Find(std::int16_t number) const {
    const auto it = m_blocks.find(number);
    return it == m_blocks.end() ? nullptr : &it->second;
}

QString BlockStore::ToText() const {
    QString text = kHeader;
    for (const auto& [number, block] : m_blocks) {
        text += QStringLiteral("block %1 attr %2 data")
                    .arg(number)
                    .arg(HexBytes(ByteString(1, static_cast<char>(block.attr))));
        // A block without data ends at the word "data", which FromText reads back as five tokens
        // and an empty block.
        if (!block.data.isEmpty()) {
            text += QLatin1Char(' ') + HexBytes(block.data);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

bool BlockStore::FromText(const QString& text, QString& error) {
    std::map<std::int16_t, StoredBlock> blocks;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList tokens = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString where = QStringLiteral("line %1").arg(i + 1);
        if (tokens.size() < 5 || tokens[0] != QLatin1String("block") ||
            tokens[2] != QLatin1String("attr") || tokens[4] != QLatin1String("data")) {
            error = QStringLiteral("%1 is not of the form \"block NUMBER attr HEX data HEX ...\"")
                        .arg(where);
            return false;
        }
        bool ok = false;
        // Read as int and checked before the cast to 16 bits: 40000 is refused here, where the
        // cast would turn it into -25536.
        const int number = tokens[1].toInt(&ok);
        if (!ok || number < INT16_MIN || number > INT16_MAX) {
            error = QStringLiteral("%1: \"%2\" is no block number (-32768 to 32767)")
                        .arg(where, tokens[1]);
            return false;
        }
        StoredBlock block;
        if (!ParseHexByte(tokens[3], block.attr)) {
            error = QStringLiteral("%1: the attribute \"%2\" is no hexadecimal byte")
                        .arg(where, tokens[3]);
            return false;
        }
        for (int t = 5; t < tokens.size(); ++t) {
            std::uint8_t byte = 0;
            if (!ParseHexByte(tokens[t], byte)) {
                error = QStringLiteral("%1: \"%2\" is no hexadecimal byte").arg(where, tokens[t]);
                return false;
            }
            block.data.append(static_cast<char>(byte));
        }
        if (block.data.size() > kMaxBlockSize) {
            error =
                QStringLiteral("%1: a block holds at most %2 bytes").arg(where).arg(kMaxBlockSize);
            return false;
        }
        if (blocks.count(static_cast<std::int16_t>(number)) != 0) {
            error = QStringLiteral("%1: block %2 is given twice").arg(where).arg(number);
            return false;
        }
        blocks[static_cast<std::int16_t>(number)] = block;
    }
    m_blocks = std::move(blocks);
    return true;
}

bool BlockStore::Load(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read the store %1: %2").arg(path, file.errorString());
        return false;
    }
    QString why;
    if (!FromText(QString::fromUtf8(file.readAll()), why)) {
        error = QStringLiteral(
                    "the store %1 cannot be read: %2. Correct the file or remove it "
                    "to start from the default block 5007.")
                    .arg(path, why);
        return false;
    }
    return true;
}

bool BlockStore::Save(const QString& path, QString& error) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot write the store %1: %2").arg(path, file.errorString());
        return false;
    }
    file.write(ToText().toUtf8());
    // commit puts the new file in place of the old one and also reports an earlier failed write,
    // which is why the result of write is not tested. Without this call QSaveFile drops the new
    // file.
    if (!file.commit()) {
        error = QStringLiteral("cannot write the store %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace velmora::phone
