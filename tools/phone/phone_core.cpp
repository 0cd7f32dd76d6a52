/*
 * Plays the phone's end of the line as a state machine. Receive discards what comes while the
 * phone is off or at the wrong speed, and passes the rest to the boot ROM byte by byte or to the
 * loader frame by frame. A probe opens the upload, a correct upload starts service mode, and a
 * quit or loss of power leads back through BackToBootRom. Probes and the info, speed and contrast
 * requests pass through Take, which counts them and picks their faults. Listeners may read the
 * phone's state inside their slots, so the order of emits and assignments matters.
 */
#include "phone_core.h"

#include <algorithm>

#include "frame_bytes.h"
#include "loader_image.h"

namespace velmora::phone {

namespace {

using namespace bytes;

}  // namespace

PhoneCore::PhoneCore(BlockStore store, Misbehaviour misbehaviour, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_misbehaviour(std::move(misbehaviour)) {}

// Power is tested before speed, so a phone that is off counts bytes at whatever baud they come.
// The speed expected depends on the mode: 115200 is right only in service mode after an agreed
// speed change, and is noise to the boot ROM.
void PhoneCore::Receive(const ByteString& bytes, int baud, qint64 now_ns) {
    if (bytes.isEmpty()) {
        return;
    }
    if (!m_on) {
        m_unheardBytes += static_cast<int>(bytes.size());
        emit StateChanged();
        return;
    }
    const int expected = ListeningBaud();
    if (baud != expected) {
        // At the wrong speed the phone's receiver sees only noise.
        emit Noted(QStringLiteral("garbage: %1 byte(s) at %2 baud while the phone listens at %3")
                       .arg(bytes.size())
                       .arg(baud)
                       .arg(expected));
        // A frame cut by noise cannot be continued, so the stream starts afresh. The mode and a
        // partly taken upload are kept.
        m_stream.Reset();
        return;
    }
    if (m_mode == Mode::Service) {
        ReceiveService(bytes, now_ns);
    } else {
        ReceiveBoot(bytes, now_ns);
    }
    emit StateChanged();
}

// Works from either power state, unlike SwitchOff and SwitchOn, which do nothing when the phone is
// already there.
void PhoneCore::PowerCycle() {
    m_on = true;
    BackToBootRom();
    emit Noted(QStringLiteral("switched off and on: boot ROM at %1 baud").arg(kBootBaud));
    emit StateChanged();
}

void PhoneCore::SwitchOff() {
    if (!m_on) {
        return;
    }
    m_on = false;
    // Zeroed here and not in SwitchOn, so that SwitchOn can still report the count. When Take
    // switches the phone off in the middle of a batch, the receive loops add the remaining bytes
    // after this reset.
    m_unheardBytes = 0;
    BackToBootRom();
    emit Noted(QStringLiteral("switched off: the line goes unheard until it is switched on"));
    emit StateChanged();
}

void PhoneCore::SwitchOn() {
    if (m_on) {
        return;
    }
    m_on = true;
    BackToBootRom();
    emit Noted(QStringLiteral("switched on: boot ROM at %1 baud (%2 byte(s) went unheard)")
                   .arg(kBootBaud)
                   .arg(m_unheardBytes));
    emit StateChanged();
}

void PhoneCore::ReceiveBoot(const ByteString& bytes, qint64 now_ns) {
    // No timer ends a stalled upload: the gap is noticed when the next bytes arrive, and those are
    // then read as boot ROM bytes. A pause of exactly one second still passes. The old bytes stay
    // in m_upload until the next length byte clears them.
    if (m_mode == Mode::Upload && now_ns - m_lastBootByteNs > kUploadGapNs) {
        emit Noted(QStringLiteral("upload abandoned after %1 of %2 bytes: boot ROM")
                       .arg(m_upload.size())
                       .arg(m_uploadLength + 1));
        m_mode = Mode::BootRom;
    }
    m_lastBootByteNs = now_ns;
    int ignored = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (!m_on) {
            // Switched off by a probe before this byte: the rest of the batch goes unheard.
            m_unheardBytes += static_cast<int>(bytes.size() - i);
            break;
        }
        const std::uint8_t b = ByteAt(bytes, i);
        // The mode is looked up again for each byte because OnProbe and FinishUpload change it
        // within a batch: a probe, a length and an image that arrive together pass through three
        // modes in one call.
        switch (m_mode) {
            case Mode::BootRom:
                if (b == kProbeByte) {
                    OnProbe();
                } else {
                    ++ignored;
                }
                break;
            case Mode::Listening:
                // A 0x55 is handled as one more probe even here, so it cannot announce an image of
                // 85 bytes.
                if (b == kProbeByte) {
                    OnProbe();
                } else {
                    // The first other byte is the length of the image that follows.
                    m_uploadLength = b;
                    m_upload.clear();
                    m_mode = Mode::Upload;
                }
                break;
            case Mode::Upload:
                m_upload.append(static_cast<char>(b));
                // The check byte follows the image, hence the extra one: with a length of 3 the
                // fourth byte completes the upload, with 0 the first one does.
                if (m_upload.size() == m_uploadLength + 1) {
                    FinishUpload();
                }
                break;
            case Mode::Service:
                // The upload was taken: the rest of the batch is for the loader.
                ReceiveService(bytes.mid(i), now_ns);
                return;
        }
    }
    if (ignored > 0) {
        emit Noted(QStringLiteral("boot ROM ignored %1 byte(s) that are no probe").arg(ignored));
    }
}

void PhoneCore::OnProbe() {
    ++m_probesThisBoot;
    const Treatment t =
        Take(Step::Boot, QStringLiteral("Probe"), QStringLiteral("n=%1").arg(m_probesThisBoot));
    // With answerFromProbe at 3, probes 1 and 2 are traced but not answered, and the third opens
    // the upload. This count restarts with each boot, whereas the one Take compares runs on across
    // boots.
    if (t.silent || m_probesThisBoot < m_misbehaviour.answerFromProbe) {
        return;
    }
    emit Send(OneByte(kBootAnswer), 0);
    m_mode = Mode::Listening;
}

void PhoneCore::FinishUpload() {
    const ByteString image = m_upload.left(m_uploadLength);
    const std::uint8_t check = ByteAt(m_upload, m_upload.size() - 1);
    const ByteString expected = LoaderImage();
    QString details = QStringLiteral("length=%1 check=%2").arg(m_uploadLength).arg(Hex2(check));
    QString wrong;
    // Sizes are compared first because mismatch walks the expected image as far as the received
    // one goes. Only the first difference is reported, so a wrong check byte shows only when the
    // image is right.
    if (image.size() != expected.size()) {
        wrong = QStringLiteral("length %1 instead of %2").arg(image.size()).arg(expected.size());
    } else if (image != expected) {
        const auto diff = std::mismatch(image.begin(), image.end(), expected.begin());
        wrong = QStringLiteral("image differs at byte %1").arg(diff.first - image.begin());
    } else if (check != kLoaderCheckByte) {
        wrong =
            QStringLiteral("check byte %1 instead of %2").arg(Hex2(check), Hex2(kLoaderCheckByte));
    }
    m_upload.clear();
    if (!wrong.isEmpty()) {
        emit Understood(QStringLiteral("Upload"), details + QStringLiteral(" result=bad"));
        emit Noted(QStringLiteral("upload refused (%1): no confirmation, boot ROM").arg(wrong));
        m_mode = Mode::BootRom;
        return;
    }
    // A correct upload can be left unconfirmed on purpose: the trace says ok, no byte goes out,
    // and the next upload needs a new probe.
    if (m_misbehaviour.noConfirm) {
        emit Understood(QStringLiteral("Upload"),
                        details + QStringLiteral(" result=ok fault=no-confirm"));
        m_mode = Mode::BootRom;
        return;
    }
    emit Understood(QStringLiteral("Upload"), details + QStringLiteral(" result=ok"));
    emit Send(OneByte(kUploadConfirm), 0);
    m_mode = Mode::Service;
    m_agreedBaud = kBootBaud;
    // The loader starts with an empty stream at the boot speed, so 115200 has to be agreed again
    // after each upload.
    m_stream.Reset();
    emit Noted(QStringLiteral("loader running: service mode at %1 baud").arg(kBootBaud));
}

void PhoneCore::ReceiveService(const ByteString& bytes, qint64 now_ns) {
    const RequestStream::Result result = m_stream.Feed(bytes, now_ns);
    if (!result.dropped.isEmpty()) {
        emit Noted(QStringLiteral("garbage dropped: %1").arg(HexBytes(result.dropped)));
    }
    // Handling one frame can switch the phone off or end service mode, so both are tested again
    // before the next frame of the same batch.
    for (const ByteString& frame : result.frames) {
        if (!m_on) {
            // Switched off by a request before this one.
            m_unheardBytes += static_cast<int>(frame.size());
            continue;
        }
        if (m_mode != Mode::Service) {
            emit Noted(QStringLiteral("after the quit request, ignored: %1").arg(HexBytes(frame)));
            continue;
        }
        HandleFrame(frame);
    }
}

// Info, speed and quit requests must match byte for byte; a near miss breaks out of the switch and
// ends in Unknown, without an answer.
void PhoneCore::HandleFrame(const ByteString& frame) {
    const std::uint8_t kind = ByteAt(frame, 0);
    const std::uint8_t length = ByteAt(frame, 1);
    if (length == 0) {
        Unknown(frame, QStringLiteral("no command byte"));
        return;
    }
    const std::uint8_t cmd = ByteAt(frame, kCmdOffset);
    switch (kind) {
        case kInfoKind:
            if (frame == Bytes(kInfoRequest)) {
                OnInfo();
                return;
            }
            break;
        case kSpeedKind:
            if (frame == Bytes(kSpeedRequest)) {
                OnSpeed();
                return;
            }
            break;
        case kContrastKind:
            // The length counts the command byte, so 2 means the command and one value. The value
            // varies, which is why the whole frame is not compared.
            if (cmd == kContrastCmd && length == 2) {
                OnContrast(ByteAt(frame, kCmdOffset + 1));
                return;
            }
            break;
        case kQuitKind:
            if (frame == Bytes(kQuitRequest)) {
                OnQuit();
                return;
            }
            break;
        case kBlockKind:
            HandleBlockFrame(frame);
            return;
        default:
            break;
    }
    Unknown(frame, QStringLiteral("no request of the loader"));
}

void PhoneCore::OnInfo() {
    const Treatment t = Take(Step::Info, QStringLiteral("InfoQuery"), {});
    if (t.silent) {
        return;
    }
    // A short reply is cut down to its command byte before framing, so it still goes out as a
    // frame; Answer applies the treatment to that frame.
    const ByteString payload = t.shortReply ? OneByte(kInfoCmd) : Bytes(kInfoPayload);
    Answer(Frame(kInfoKind, payload), false, t);
}

void PhoneCore::OnSpeed() {
    const Treatment t =
        Take(Step::Speed, QStringLiteral("SpeedQuery"), QStringLiteral("baud=%1").arg(kFastBaud));
    if (t.silent) {
        return;
    }
    const ByteString payload = t.shortReply ? OneByte(kSpeedReplyCmd) : Bytes(kSpeedPayload);
    Answer(Frame(kSpeedKind, payload), false, t);
    if (t.Clean()) {
        // Take has already emitted Understood, so a listener that read ListeningBaud in its slot
        // got the speed the request came at. Set any earlier, this would show 115200 for a request
        // sent at 57600.
        m_agreedBaud = kFastBaud;
        emit Noted(QStringLiteral("line speed %1 baud from the next request on").arg(kFastBaud));
    } else {
        // The program refuses a spoiled answer and stays at the old speed; so does the phone.
        emit Noted(QStringLiteral("speed change not agreed: the phone stays at %1 baud")
                       .arg(m_agreedBaud));
    }
}

void PhoneCore::OnContrast(std::uint8_t value) {
    const Treatment t = Take(Step::Contrast, QStringLiteral("SetContrastQuery"),
                             QStringLiteral("value=%1").arg(value));
    if (t.silent) {
        return;
    }
    // The value takes effect before the answer is made, so a spoiled answer still changes the
    // display; a silent treatment leaves it as it was.
    m_lastContrast = value;
    emit ContrastShown(value);
    Answer(Frame(kContrastKind, Bytes(kContrastPayload)), false, t);
}

// A quit bypasses Take, so it is neither counted nor given a fault, and it gets no reply.
// Understood goes first, while ListeningBaud still gives the speed of the request; Quit goes last,
// when the mode and the probe count are already reset.
void PhoneCore::OnQuit() {
    emit Understood(QStringLiteral("QuitQuery"), {});
    BackToBootRom();
    emit Noted(QStringLiteral("service mode left: boot ROM at %1 baud").arg(kBootBaud));
    emit Quit();
}

void PhoneCore::Unknown(const ByteString& frame, const QString& why) {
    emit Noted(QStringLiteral("not understood (%1), no answer: %2").arg(why, HexBytes(frame)));
}

// Call it once per request and before acting on it. A caller must return on a silent treatment
// without touching the state, since the phone may just have been switched off and reset.
Treatment PhoneCore::Take(Step step, const QString& name, const QString& details) {
    // Raised before the comparison, so nth starts at 1. BackToBootRom keeps these counts: one info
    // request before a power cycle and one after it make the second.
    const int nth = ++m_requests[static_cast<int>(step)];
    const std::optional<SwitchOffPoint>& off = m_misbehaviour.switchOffAt;
    if (off && off->step == step && off->nth == nth) {
        emit Noted(QStringLiteral("--off-at %1:%2: switched off as %3 came")
                       .arg(StepName(step))
                       .arg(nth)
                       .arg(name));
        SwitchOff();
        Treatment unheard;
        unheard.silent = true;
        return unheard;
    }
    const Treatment t = m_misbehaviour.For(step, nth);
    QString line = details;
    const QString faults = t.Describe();
    // Details and faults share one line: "baud=115200" is followed by a space and "fault=", while
    // empty details get no leading space.
    if (!faults.isEmpty()) {
        line +=
            (line.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("fault=") + faults;
    }
    emit Understood(name, line);
    return t;
}

// The busy reply is built for the same block whether or not the treatment uses it. Each piece's
// delay counts from the piece before it, so the pieces must be emitted in order.
void PhoneCore::Answer(const ByteString& frame, bool hasTrailer, const Treatment& treatment,
                       std::int16_t block) {
    const ByteString busy = CodeReply(kBusyCode, block);
    for (const Piece& piece :
         SpoilReply(frame, hasTrailer, treatment, busy, m_misbehaviour.busyGapMs)) {
        emit Send(piece.bytes, piece.delayMs);
    }
}

// Ends the session but not the phone's memory: a pending write is lost with its data, while the
// store, the request counts and the last contrast stay. The power flag is left to the callers.
void PhoneCore::BackToBootRom() {
    m_mode = Mode::BootRom;
    m_agreedBaud = kBootBaud;
    m_probesThisBoot = 0;
    m_stream.Reset();
    m_upload.clear();
    m_write.reset();
}

}  // namespace velmora::phone
