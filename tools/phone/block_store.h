#pragma once

#include <QString>
#include <cstdint>
#include <map>

#include "link/bytes.h"

namespace velmora::phone {

// A block's size goes on the line as a 16-bit count; one larger than this is no parameter
// block of a phone.
inline constexpr int kMaxBlockSize = 4096;

// The contrast a phone comes with: the first byte of its default block 5007.
inline constexpr std::uint8_t kDefaultContrast = 0x20;

// One parameter block in the phone's non-volatile memory.
struct StoredBlock {
    std::uint8_t attr = 0;
    ByteString data;

    bool operator==(const StoredBlock&) const = default;
};

// The phone's parameter blocks, by number. Kept in a text file, one block a line:
//
//   # comment
//   block 5007 attr 00 data 20 01 02 ...
//
// The number is decimal, the attribute and the data bytes hexadecimal.
class BlockStore {
public:
    // Block 5007 of 45 bytes: a contrast of 0x20, then the bytes 01 to 2C; attribute 00.
    static BlockStore Default();

    const StoredBlock* Find(std::int16_t number) const;
    void Put(std::int16_t number, const StoredBlock& block) { m_blocks[number] = block; }
    const std::map<std::int16_t, StoredBlock>& Blocks() const { return m_blocks; }

    QString ToText() const;
    // Reads the text form; on failure returns false and says which line is wrong.
    bool FromText(const QString& text, QString& error);

    // Load reads a file written by Save; Save writes a whole new file in place of the old
    // one, so a reader never sees half a store.
    bool Load(const QString& path, QString& error);
    bool Save(const QString& path, QString& error) const;

    bool operator==(const BlockStore&) const = default;

private:
    std::map<std::int16_t, StoredBlock> m_blocks;
};

}  // namespace velmora::phone
