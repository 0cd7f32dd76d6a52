/*
 * Builds a PhoneCore from command-line options, feeds it bytes on a made-up clock and records what
 * it answers, with no line or process around it. Make comes first, since Feed and Ask use the core
 * it creates; from then on the core's signals fill pieces, requests, notes and committed. Feed
 * moves now forward and hands over bytes with a speed, Ask does the same and joins the reply, and
 * BootToService takes the core through the boot and then empties the records other than committed.
 */
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "command_line.h"
#include "line_driver.h"
#include "loader_image.h"
#include "phone_core.h"

// The phone's logic on its own, fed bytes as they come from the program.
namespace velmora::phone::test {

using velmora::test::Hex;

// Replies of the default phone, byte for byte.
inline constexpr char kInfoReply[] = "02 05 07 14 56 4D 01 AA";
inline constexpr char kSpeedReply[] = "01 0A 0B CC 31 31 35 32 30 30 0D D2 2B";
inline constexpr char kContrastReply[] = "05 01 04 10";
inline constexpr char kBlockInfoReply[] = "14 05 11 15 2D 00 00 38";
// The second byte counts what follows the third, and the third is the first two XORed: 14 XOR 20
// is 34, then 0x20 = 32 bytes follow, namely 14, thirty data bytes and 35, the XOR of those 31.
inline constexpr char kFirstChunkReply[] =
    "14 20 34 14 20 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 "
    "1A 1B 1C 1D 35";
inline constexpr char kSecondChunkReply[] =
    "14 11 05 14 1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 39";
inline constexpr char kWriteInfoEcho[] = "14 04 10 11 8F 13 8D";
inline constexpr char kWriteDataEcho[] = "14 04 10 12 8F 13 8E";
inline constexpr char kCommitEcho[] = "14 04 10 13 8F 13 8F";
inline constexpr char kBusy[] = "14 04 10 50 8F 13 CC";
inline constexpr char kEndOfRead[] = "14 04 10 32 8F 13 AE";

// A moment between requests: well inside the gap after which a partial request is dropped.
inline constexpr qint64 kStepNs = 1'000'000;

// The length goes in one byte, so the image has to stay within 255 bytes.
inline ByteString Upload() {
    return ByteString(1, static_cast<char>(LoaderImage().size())) + LoaderImage();
}

inline ByteString Byte(std::uint8_t b) {
    return ByteString(1, static_cast<char>(b));
}

inline ByteString DefaultBlock() {
    return BlockStore::Default().Find(kContrastBlock)->data;
}

class PhoneTest : public ::testing::Test {
protected:
    ::testing::AssertionResult Make(const QStringList& options = {},
                                    BlockStore store = BlockStore::Default()) {
        PhoneSettings settings;
        QString message;
        if (ParseCommandLine(QStringList{QStringLiteral("velmora-phone")} + options, settings,
                             message) != CommandLine::Run) {
            return ::testing::AssertionFailure() << message.toStdString();
        }
        // Make may be called again in a test: the new core replaces the old one, but the lists and
        // the clock carry on.
        core = std::make_unique<PhoneCore>(std::move(store), settings.misbehaviour);
        QObject::connect(core.get(), &PhoneCore::Send, [this](const ByteString& b, int delay) {
            pieces.push_back({b, delay});
        });
        QObject::connect(core.get(), &PhoneCore::Understood,
                         [this](const QString& name, const QString& details) {
                             requests << (details.isEmpty() ? name : name + ' ' + details);
                         });
        QObject::connect(core.get(), &PhoneCore::Noted,
                         [this](const QString& text) { notes << text; });
        QObject::connect(core.get(), &PhoneCore::Committed,
                         [this](int block) { committed << block; });
        return ::testing::AssertionSuccess();
    }

    void Feed(const ByteString& bytes, int baud = kBootBaud, qint64 after_ns = kStepNs) {
        now += after_ns;
        core->Receive(bytes, baud, now);
    }

    // Every byte the phone sent for the request, the pieces joined.
    ByteString Ask(const ByteString& request, int baud = kBootBaud) {
        // Drops earlier pieces so that the result holds this request's reply alone; the delays
        // stay readable in pieces.
        pieces.clear();
        Feed(request, baud);
        ByteString all;
        for (const Piece& p : pieces) {
            all += p.bytes;
        }
        return all;
    }

    void BootToService() {
        Feed(Byte(kProbeByte));
        Feed(Upload());
        Feed(Byte(kLoaderCheckByte));
        // A failed ASSERT leaves just this helper, not the calling test.
        ASSERT_EQ(core->CurrentMode(), PhoneCore::Mode::Service);
        pieces.clear();
        requests.clear();
        notes.clear();
    }

    std::unique_ptr<PhoneCore> core;
    std::vector<Piece> pieces;
    QStringList requests;
    QStringList notes;
    QList<int> committed;
    qint64 now = 0;
};

}  // namespace velmora::phone::test
