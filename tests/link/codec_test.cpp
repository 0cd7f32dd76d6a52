/*
 * Pins the bytes the link sends, from the small helpers up to whole requests. A frame is a kind
 * byte, a length, the XOR of those two, then the payload; a checked frame adds one XOR byte, which
 * the length counts. Expected bytes are spelled out as hex text, so they don't come from the frame
 * builders under test.
 */
#include <gtest/gtest.h>

#include <array>

#include "link/bytes.h"
#include "link/frame.h"
#include "link/requests.h"

namespace velmora {
namespace {

ByteString Hex(const char* hex) {
    return BytesFromHex(QString::fromLatin1(hex));
}

TEST(ByteHelpers, XorSum) {
    EXPECT_EQ(XorSum(ByteString()), 0);
    EXPECT_EQ(XorSum(Hex("14 04 10")), 0);
    EXPECT_EQ(XorSum(Hex("15 8F 13")), 0x89);
}

TEST(ByteHelpers, WordBytesLowByteFirstAndDropsHighBits) {
    struct Row {
        std::int32_t v;
        const char* bytes;
    };
    // 5007 is 0x138F, so 8F goes first. 65537 is 0x10001 and keeps just its low 16 bits, the same
    // bytes as 1.
    const Row rows[] = {
        {5007, "8F 13"}, {0, "00 00"}, {65537, "01 00"}, {-1, "FF FF"}, {30, "1E 00"}};
    for (const Row& r : rows) {
        EXPECT_EQ(WordBytes(r.v), Hex(r.bytes)) << r.v;
    }
}

TEST(ByteHelpers, BytesToStringKeepsEveryByteIncludingZero) {
    EXPECT_TRUE(BytesToString({}).isEmpty());
    // The zero sits in the middle, so a conversion that stopped at a terminator would fail the
    // size check.
    const std::array<std::uint8_t, 3> bytes{0x41, 0x00, 0xFF};
    const ByteString s = BytesToString(bytes);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s, Hex("41 00 FF"));
}

TEST(Frames, MakeFrameHeader) {
    const ByteString payload = Hex("C0 31 31 35 32 30 30 0D D2 2B");
    const ByteString frame = MakeFrame(0x01, payload);
    EXPECT_EQ(ByteAt(frame, 1), 0x0A);
    EXPECT_EQ(ByteAt(frame, 2), 0x0B);
    EXPECT_EQ(frame.mid(3), payload);
}

TEST(Frames, MakeCheckedFrameEndsInXorOfAllBytesBefore) {
    // Three payload bytes and the check byte give length 04. The header 14 04 10 cancels to zero,
    // so the trailer equals 15 ^ 8F ^ 13 = 89.
    const ByteString frame = MakeCheckedFrame(Hex("15 8F 13"));
    EXPECT_EQ(frame, Hex("14 04 10 15 8F 13 89"));
    EXPECT_EQ(XorSum(frame), 0);
}

TEST(Frames, TrailerOk) {
    struct Row {
        const char* data;
        int length;
        bool ok;
    };
    // Length 4 means three bytes to sum after the header. The row with an added 00 still XORs to
    // zero as a whole, yet must fail: its last byte is 00, not 89.
    const Row rows[] = {
        {"", 0, true},
        {"14 04 10 15 8F 13 89", 4, true},
        {"14 04 10 15 8F 13 89 00", 4, false},  // the last byte is then the extra one
        {"14 04 10 15", 4, true},               // cut off after header and code: passes
        {"14 04 10 15 8F", 4, false},
        {"14 04 10 15 8F 13 88", 4, false},
        {"14 02 16 11 11", 2, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(TrailerOk(Hex(r.data), r.length), r.ok) << r.data;
    }
}

// Every request, byte for byte as it must go on the line.
TEST(Requests, ByteForByte) {
    struct Row {
        const char* name;
        ByteString frame;
        const char* bytes;
    };
    const ByteString chunk = Hex("01 02 03");
    // The requests of kind 14 end in a check byte; the others stop at their payload, and
    // SpeedReplyTail has no header either. In BlockDataQuery the length 08 is the code, three
    // two-byte numbers and the check byte.
    const Row rows[] = {
        {"InfoQuery", InfoQuery(), "02 01 03 14"},
        {"SpeedQuery", SpeedQuery(), "01 0A 0B C0 31 31 35 32 30 30 0D D2 2B"},
        {"QuitQuery", QuitQuery(), "0E 01 0F 04"},
        {"SetContrastQuery 32", SetContrastQuery(32), "05 02 07 10 20"},
        {"SetContrastQuery 0", SetContrastQuery(0), "05 02 07 10 00"},
        {"SetContrastQuery 63", SetContrastQuery(63), "05 02 07 10 3F"},
        {"BlockInfoQuery", BlockInfoQuery(5007), "14 04 10 15 8F 13 89"},
        {"BlockDataQuery", BlockDataQuery(5007, 0, 30), "14 08 1C 14 8F 13 00 00 1E 00 96"},
        {"WBlockInfoQuery 32", WBlockInfoQuery(5007, 32, 0), "14 07 13 11 8F 13 20 00 00 AD"},
        {"WBlockInfoQuery 45", WBlockInfoQuery(5007, 45, 0), "14 07 13 11 8F 13 2D 00 00 A0"},
        {"WBlockDataQuery", WBlockDataQuery(5007, 0, chunk), "14 09 1D 12 8F 13 00 00 01 02 03 8E"},
        {"WBlockDataQuery last", WBlockDataQuery(5007, 40, Hex("01 02 03 04 05")),
         "14 0B 1F 12 8F 13 28 00 01 02 03 04 05 A7"},
        {"WBlockOKQuery", WBlockOKQuery(5007), "14 04 10 13 8F 13 8F"},
        {"SpeedReplyTail", SpeedReplyTail(), "CC 31 31 35 32 30 30 0D D2 2B"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(HexBytes(r.frame), HexBytes(Hex(r.bytes))) << r.name;
    }
}

// Block numbers from 5000 up set 0x10 in the code, the first byte after the header; negative
// numbers count as low.
TEST(Requests, LowBlockNumbersUseTheLowOperationCodes) {
    EXPECT_EQ(ByteAt(BlockInfoQuery(4999), 3), 0x05);
    EXPECT_EQ(ByteAt(BlockDataQuery(12, 0, 1), 3), 0x04);
    EXPECT_EQ(ByteAt(BlockInfoQuery(-3), 3), 0x05);
    EXPECT_EQ(ByteAt(WBlockInfoQuery(100, 1, 0), 3), 0x01);
    EXPECT_EQ(ByteAt(WBlockDataQuery(100, 0, Hex("00")), 3), 0x02);
    EXPECT_EQ(ByteAt(WBlockOKQuery(100), 3), 0x03);
    EXPECT_EQ(ByteAt(BlockInfoQuery(5000), 3), 0x15);
}

TEST(Requests, EmptyWriteChunkHasLengthSix) {
    const ByteString frame = WBlockDataQuery(5007, 0, ByteString());
    // Code, block number, offset and check byte remain: 1 + 2 + 2 + 1 = 6, and the header brings
    // the frame to 9.
    EXPECT_EQ(ByteAt(frame, 1), 6);
    EXPECT_EQ(frame.size(), 9);
    EXPECT_EQ(XorSum(frame), 0);
}

}  // namespace
}  // namespace velmora
