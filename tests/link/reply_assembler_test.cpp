/*
 * Feeds reply bytes to AssembleReply in batches and checks the Reply that builds up across the
 * calls. A frame with a nonzero Length completes once Data holds Length plus the three header
 * bytes, however the bytes were split. Data also keeps what comes after that.
 */
#include <gtest/gtest.h>

#include "link/reply.h"

namespace velmora {
namespace {

ByteString Hex(const char* hex) {
    return BytesFromHex(QString::fromLatin1(hex));
}

// Each string stands for one receive event; all go into the same Reply, so a header may be split
// between them.
Reply Assemble(std::initializer_list<const char*> batches) {
    Reply r;
    for (const char* b : batches) {
        AssembleReply(r, Hex(b));
    }
    return r;
}

TEST(ReplyAssembler, OneBatchAndOneBytePerEventAgree) {
    const Reply batch = Assemble({"05 01 04 10"});
    EXPECT_EQ(batch.Status, ReplyStatus::Complete);
    EXPECT_EQ(batch.Kind, 0x05);
    EXPECT_EQ(batch.Length, 1);
    EXPECT_EQ(batch.Cmd, 0x10);
    EXPECT_EQ(batch.Data, Hex("05 01 04 10"));
    EXPECT_EQ(Assemble({"05", "01", "04", "10"}), batch);
}

TEST(ReplyAssembler, WrongCheckByteIsNotedUntilTheFrameCompletes) {
    // The third byte must be 05 ^ 01 = 04, so 05 is wrong here.
    EXPECT_EQ(Assemble({"05 01 05"}).Status, ReplyStatus::BadCheck);
    // The last byte of the frame sets "complete" whatever came before.
    EXPECT_EQ(Assemble({"05 01 05 10"}).Status, ReplyStatus::Complete);
    EXPECT_EQ(Assemble({"05 01 05", "10"}).Status, ReplyStatus::Complete);
}

TEST(ReplyAssembler, BytesAfterTheEndAreKept) {
    const Reply r = Assemble({"05 01 04 10 FF"});
    EXPECT_EQ(r.Status, ReplyStatus::Complete);
    EXPECT_EQ(r.Data, Hex("05 01 04 10 FF"));
    EXPECT_EQ(r.Cmd, 0x10);
    EXPECT_EQ(r.Length, 1);
    const Reply later = Assemble({"05 01 04 10", "EE DD"});
    EXPECT_EQ(later.Data.size(), 6);
    EXPECT_EQ(later.Kind, 0x05);
}

TEST(ReplyAssembler, LengthZeroNeverCompletes) {
    // The header itself is right, 05 ^ 00 = 05, so the status is not BadCheck; the fourth byte is
    // still taken as Cmd.
    const Reply r = Assemble({"05 00 05 AA BB"});
    EXPECT_EQ(r.Status, ReplyStatus::Incomplete);
    EXPECT_EQ(r.Cmd, 0xAA);
}

TEST(ReplyAssembler, ZeroBytesAreOrdinary) {
    const Reply r = Assemble({"14 02 16 00 00"});
    EXPECT_EQ(r.Status, ReplyStatus::Complete);
    EXPECT_EQ(r.Data.size(), 5);
}

TEST(ReplyAssembler, ClearReplyResetsEveryField) {
    Reply r = Assemble({"05 01 05 10"});
    ClearReply(r);
    EXPECT_EQ(r, Reply{});
    EXPECT_TRUE(r.Data.isEmpty());
}

}  // namespace
}  // namespace velmora
