// The boot exchange over the real serial control and the precise timer, against a boot
// ROM played on the far end of a pseudo-terminal: raw bytes, real 100 ms pauses.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cctype>

#include "link/com.h"
#include "link/precise_timer.h"
#include "session/boot.h"
#include "session/boot_image.h"
#include "session_phone.h"
#include "support/fake_view.h"
#include "support/pty_peer.h"

namespace velmora::test {
namespace {

constexpr qsizetype kUploadBytes = 1 + 104 + 1;  // length byte, image, check byte

// What the far end sends back after each probe (nothing where the list has run out or
// holds an empty entry), and after the upload.
struct BootCase {
    const char* name;
    std::vector<const char*> afterProbe;
    const char* afterUpload;
    BootEnd end;
    int probes;
    const char* leftOver;  // what stays in the receive buffer after the confirmation
};

void PrintTo(const BootCase& c, std::ostream* os) {
    *os << c.name;
}

// The real serial control on the slave side of a pseudo-terminal, at the boot speed.
struct BootLine {
    BootLine() {
        com.CommPort(peer.SlavePath());
        com.Settings(QStringLiteral("57600,n,8,1"));
    }

    PtyPeer peer;
    Com com;
    PreciseTimer timer;
    Link link{com, timer};
    FakeView view;
    std::int16_t stop = kFalse;
};

class BootOverPty : public ::testing::TestWithParam<BootCase>, protected BootLine {
protected:
    BootOverPty() {
        QObject::connect(&peer, &PtyPeer::BytesReceived, &peer,
                         [this](const ByteString& bytes) { OnBytes(bytes); });
    }

    void OnBytes(const ByteString& bytes) {
        for (char c : bytes) {
            if (uploadBytes > 0 || probes == acceptedAt) {
                // The boot ROM is taking the upload.
                if (++uploadBytes == kUploadBytes) {
                    peer.Write(Hex(GetParam().afterUpload));
                }
                continue;
            }
            if (static_cast<std::uint8_t>(c) != kBootProbe) {
                continue;
            }
            const auto& answers = GetParam().afterProbe;
            const char* answer = probes < static_cast<int>(answers.size()) ? answers[probes] : "";
            ++probes;
            const ByteString reply = Hex(answer);
            peer.Write(reply);
            if (!reply.isEmpty() && ByteAt(reply, reply.size() - 1) == kBootAnswer) {
                acceptedAt = probes;
            }
        }
    }

    int probes = 0;
    int acceptedAt = -1;
    qsizetype uploadBytes = 0;
};

TEST_P(BootOverPty, ProbeUploadAndConfirmation) {
    const BootCase& c = GetParam();
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(com.PortOpen(true)) << com.OpenError().toStdString();
    const ByteString image = LoadBootImage();

    EXPECT_EQ(SendServiceBoot(link, view, image, stop), c.end);
    EXPECT_EQ(probes, c.probes);

    const ByteString sent = peer.Received();
    ASSERT_EQ(sent.size(), c.probes + kUploadBytes);
    EXPECT_EQ(sent.left(c.probes), ByteString(c.probes, static_cast<char>(kBootProbe)));
    EXPECT_EQ(sent.mid(c.probes), Hex("68") + image + Hex("FE"));

    if (c.end == BootEnd::Confirmed) {
        EXPECT_TRUE(view.messages.isEmpty());
        EXPECT_EQ(view.EndProgramCalls(), 0);
        com.InputLen(0);
        EXPECT_EQ(com.Input(), Hex(c.leftOver));
    } else {
        ASSERT_EQ(view.messages.size(), 1);
        EXPECT_EQ(view.messages[0].text, QStringLiteral("Error №2 (&HA5)..."));
        EXPECT_EQ(view.messages[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(view.messages[0].icon, MessageIcon::None);
        EXPECT_EQ(view.EndProgramCalls(), 1);
        EXPECT_TRUE(link.Ending());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BootOverPty,
    ::testing::Values(
        BootCase{"echo then answer", {"55 A0"}, "A5", BootEnd::Confirmed, 1, ""},
        BootCase{"answer then echo", {"A0 55", "A0"}, "A5", BootEnd::Confirmed, 2, ""},
        BootCase{"silent cycles", {"", "", "A0"}, "A5", BootEnd::Confirmed, 3, ""},
        BootCase{"confirmation and more", {"A0"}, "A5 11 22", BootEnd::Confirmed, 1, "11 22"},
        BootCase{"echo of the length", {"A0"}, "68", BootEnd::NotConfirmed, 1, ""},
        BootCase{"no confirmation", {"A0"}, "", BootEnd::NotConfirmed, 1, ""}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

// A Stop press during a pause: the probe ends there, without reading the line and without
// sending anything more.
class BootStopOverPty : public ::testing::Test, protected BootLine {};

TEST_F(BootStopOverPty, StopDuringAPauseEndsTheProbe) {
    ASSERT_TRUE(com.PortOpen(true));
    QObject::connect(&peer, &PtyPeer::BytesReceived, &peer, [this](const ByteString&) {
        stop = kTrue;  // the user presses Stop while the pause runs
        peer.Write(Hex("A0"));
    });
    EXPECT_EQ(SendServiceBoot(link, view, LoadBootImage(), stop), BootEnd::Stopped);
    EXPECT_EQ(peer.Received(), Hex("55"));
    com.InputLen(0);
    EXPECT_EQ(com.Input(), Hex("A0")) << "the answer was left unread";
    EXPECT_TRUE(view.messages.isEmpty());
}

}  // namespace
}  // namespace velmora::test
