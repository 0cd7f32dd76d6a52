/*
 * Plays the phone's side of a serial session as a state machine fed by raw bytes. What arrives is
 * appended to one pending buffer, since a read may bring part of a message or several, and the
 * loop consumes it until a whole unit is lacking. The stage moves only forward, from boot ROM to
 * upload to loader, and framed requests are answered in the last one.
 */
#include "pty_phone.h"

#include "link/frame.h"
#include "link/requests.h"
#include "session/boot.h"

namespace velmora::test {

PtyPhone::PtyPhone(PtyPeer& peer, const ByteString& loader) : m_peer(peer), m_loader(loader) {
    QObject::connect(&m_peer, &PtyPeer::BytesReceived, &m_peer,
                     [this](const ByteString& bytes) { OnBytes(bytes); });
}

void PtyPhone::OnBytes(const ByteString& bytes) {
    m_pending += bytes;
    for (;;) {
        if (m_stage == Stage::BootRom) {
            if (m_pending.isEmpty()) {
                return;
            }
            // Bytes other than the probe are dropped one at a time without an answer, so leading
            // noise can't block the boot.
            const bool probe = ByteAt(m_pending, 0) == kBootProbe;
            m_pending.remove(0, 1);
            if (probe) {
                m_peer.Write(ByteString(1, static_cast<char>(kBootAnswer)));
                m_stage = Stage::Upload;
            }
            continue;
        }
        if (m_stage == Stage::Upload) {
            // The length byte, the image and the check byte.
            const qsizetype size = m_loader.size() + 2;
            if (m_pending.size() < size) {
                return;
            }
            const ByteString upload = m_pending.left(size);
            m_pending.remove(0, size);
            // The comparison covers all three parts at once. On a mismatch the upload is still
            // consumed and the stage still advances; the sender just gets no confirmation.
            loaderTaken = upload == ByteString(1, static_cast<char>(m_loader.size())) + m_loader +
                                        ByteString(1, static_cast<char>(kBootCheckByte));
            if (loaderTaken) {
                m_peer.Write(ByteString(1, static_cast<char>(kBootConfirmed)));
            }
            m_stage = Stage::Loader;
            continue;
        }
        if (m_pending.size() < kFrameHeaderSize) {
            return;
        }
        // Byte 1 counts what follows the header, so a frame's end is known once the header is in.
        const qsizetype size = kFrameHeaderSize + ByteAt(m_pending, 1);
        if (m_pending.size() < size) {
            return;
        }
        const ByteString frame = m_pending.left(size);
        m_pending.remove(0, size);
        Serve(frame);
    }
}

void PtyPhone::Serve(const ByteString& frame) {
    // Noted before the request is recognised, so quit and unknown requests add an entry too.
    speedAt << m_peer.SlaveBaud();
    if (frame == InfoQuery()) {
        m_peer.Write(BytesFromHex(QStringLiteral("02 03 01 14 00 AA")));
    } else if (frame == SpeedQuery()) {
        m_peer.Write(MakeFrame(kSpeedKind, SpeedReplyTail()));
    } else if (frame == QuitQuery()) {
        quitSeen = true;
    } else if (ByteAt(frame, 0) == kContrastKind) {
        contrastValues << ByteAt(frame, 4);
        m_peer.Write(BytesFromHex(QStringLiteral("05 01 04 10")));
    } else if (frame.size() == 7 && ByteAt(frame, 0) == kBlockKind) {
        ByteString payload(1, frame.at(3));
        payload += WordBytes(static_cast<int>(block.size()));
        payload.append(static_cast<char>(attr));
        m_peer.Write(MakeCheckedFrame(payload));
    } else if (frame.size() == 11 && ByteAt(frame, 0) == kBlockKind) {
        // Words come low byte first: 1E 00 0F 00 gives offset 30 and count 15.
        const int offset = ByteAt(frame, 6) | ByteAt(frame, 7) << 8;
        const int count = ByteAt(frame, 8) | ByteAt(frame, 9) << 8;
        m_peer.Write(MakeCheckedFrame(ByteString(1, frame.at(3)) + block.mid(offset, count)));
    }
}

}  // namespace velmora::test
