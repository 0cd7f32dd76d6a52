// What the user is told when a block read back after its write is not what was written:
// the window's warning and the command line's error both say it in these words.
#include <gtest/gtest.h>

#include "session/verified_write.h"

namespace velmora {
namespace {

ByteString Bytes(std::initializer_list<int> values) {
    ByteString out;
    for (const int v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}

TEST(ReadBackText, NamesWhatThePhoneHoldsBesideWhatWasWritten) {
    struct Row {
        const char* name;
        ByteString written;
        ByteString read;
        const char* text;  // empty: the blocks agree
    };
    const Row rows[] = {
        {"same bytes", Bytes({0x32, 0x01, 0x02}), Bytes({0x32, 0x01, 0x02}), ""},
        {"contrast differs", Bytes({0x32, 0x01, 0x02}), Bytes({0x20, 0x01, 0x02}),
         "Block 5007 read back: the phone holds 0x20 at byte 0, where 0x32 was written."},
        {"a later byte differs, the first one named", Bytes({0x32, 0x01, 0x02, 0x03}),
         Bytes({0x32, 0x01, 0xFF, 0x00}),
         "Block 5007 read back: the phone holds 0xFF at byte 2, where 0x02 was written."},
        {"read back shorter", Bytes({0x32, 0x01, 0x02}), Bytes({0x32, 0x01}),
         "Block 5007 read back: the phone holds 2 bytes, where 3 were written."},
        {"read back longer", Bytes({0x32, 0x01}), Bytes({0x32, 0x01, 0x00}),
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
