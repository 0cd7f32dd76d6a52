// What the user is told when a block read back after its write is not what was written:
// the window's warning and the command line's error both say it in these words.
#include <gtest/gtest.h>

#include "session/verified_write.h"
#include "support/hex.h"

namespace velmora {
namespace {

using test::Hex;

TEST(ReadBackText, NamesWhatThePhoneHoldsBesideWhatWasWritten) {
    struct Row {
        const char* name;
        ByteString written;
        ByteString read;
        const char* text;  // empty: the blocks agree
    };
    const Row rows[] = {
        {"same bytes", Hex("32 01 02"), Hex("32 01 02"), ""},
        {"contrast differs", Hex("32 01 02"), Hex("20 01 02"),
         "Block 5007 read back: the phone holds 0x20 at byte 0, where 0x32 was written."},
        {"a later byte differs, the first one named", Hex("32 01 02 03"), Hex("32 01 FF 00"),
         "Block 5007 read back: the phone holds 0xFF at byte 2, where 0x02 was written."},
        {"read back shorter", Hex("32 01 02"), Hex("32 01"),
         "Block 5007 read back: the phone holds 2 bytes, where 3 were written."},
        {"read back longer", Hex("32 01"), Hex("32 01 00"),
         "Block 5007 read back: the phone holds 3 bytes, where 2 were written."},
    };
    for (const Row& r : rows) {
        BlockRecord written;
        written.Number = 5007;
        written.Data = r.written;
        EXPECT_EQ(DifferenceText(written, r.read), QString::fromLatin1(r.text)) << r.name;
    }
}

}  // namespace
}  // namespace velmora
