#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "block_store.h"
#include "link/bytes.h"
#include "misbehaviour.h"
#include "reply_faults.h"
#include "request_stream.h"

namespace velmora::phone {

// Line speeds: the boot ROM and the loader start at 57600 baud; the speed request raises it.
inline constexpr int kBootBaud = 57600;
inline constexpr int kFastBaud = 115200;

// Boot ROM bytes.
inline constexpr std::uint8_t kProbeByte = 0x55;
inline constexpr std::uint8_t kBootAnswer = 0xA0;
inline constexpr std::uint8_t kUploadConfirm = 0xA5;

// An upload whose bytes stop coming for this long is abandoned; the program sends the image
// and its check byte back to back.
inline constexpr qint64 kUploadGapNs = 1'000'000'000;

// The phone: its boot ROM and its service-mode loader, on a store of parameter blocks. It
// takes the bytes the program sends, with the line speed they came at and the moment, and
// answers through Send. It knows nothing of the line: a pseudo-terminal or a test feeds it.
class PhoneCore : public QObject {
    Q_OBJECT

public:
    enum class Mode {
        BootRom,    // switched on: waits for the probe
        Listening,  // has answered a probe: waits for the upload
        Upload,     // takes the image and its check byte
        Service,    // the loader runs: framed requests
    };

    PhoneCore(BlockStore store, Misbehaviour misbehaviour, QObject* parent = nullptr);

    // Bytes from the program, received at baud (the speed the program's port is set to).
    void Receive(const ByteString& bytes, int baud, qint64 now_ns);

    // Switched off and on again: back in the boot ROM at 57600 baud.
    void PowerCycle();
    // The power button. Switched off the phone hears nothing on the line; switched on it
    // starts in the boot ROM at 57600 baud. A phone starts switched on.
    void SwitchOff();
    void SwitchOn();

    bool IsOn() const { return m_on; }
    Mode CurrentMode() const { return m_mode; }
    int AgreedBaud() const { return m_agreedBaud; }
    // The speed the phone listens at now; while it reports a request understood, the speed
    // that request came at.
    int ListeningBaud() const { return m_mode == Mode::Service ? m_agreedBaud : kBootBaud; }
    int ProbesThisBoot() const { return m_probesThisBoot; }
    // Bytes that came while the phone was switched off, since it was switched off.
    int UnheardBytes() const { return m_unheardBytes; }
    std::optional<int> LastContrast() const { return m_lastContrast; }
    const BlockStore& Store() const { return m_store; }

signals:
    // Bytes for the program, to go out delay_ms after whatever was sent before them.
    void Send(const velmora::ByteString& bytes, int delay_ms);
    // A request the phone understood: its name and "key=value" details.
    void Understood(const QString& name, const QString& details);
    // Anything else worth a line in the trace: garbage, refused requests, mode changes.
    void Noted(const QString& text);
    void ContrastShown(int value);
    void Committed(int block);
    void Quit();
    // The power, the mode, the speed or the store may have changed.
    void StateChanged();

private:
    struct PendingWrite {
        std::int16_t block = 0;
        std::uint8_t attr = 0;
        ByteString data;
        std::vector<bool> written;
    };

    void ReceiveBoot(const ByteString& bytes, qint64 now_ns);
    void OnProbe();
    void FinishUpload();
    void ReceiveService(const ByteString& bytes, qint64 now_ns);
    void HandleFrame(const ByteString& frame);
    void HandleBlockFrame(const ByteString& frame);
    void OnInfo();
    void OnSpeed();
    void OnContrast(std::uint8_t value);
    void OnQuit();
    void OnBlockInfo(std::int16_t block, std::uint8_t op);
    void OnBlockData(std::int16_t block, std::uint8_t op, int offset, int count);
    void OnWriteInfo(std::int16_t block, std::uint8_t op, int size, std::uint8_t attr);
    void OnWriteData(std::int16_t block, std::uint8_t op, int offset, const ByteString& chunk);
    void OnCommit(std::int16_t block, std::uint8_t op);
    void Unknown(const ByteString& frame, const QString& why);

    // Counts the request, traces it and says how it is to be treated.
    Treatment Take(Step step, const QString& name, const QString& details);
    void Answer(const ByteString& frame, bool hasTrailer, const Treatment& treatment,
                std::int16_t block = 0);
    void BackToBootRom();

    BlockStore m_store;
    Misbehaviour m_misbehaviour;
    bool m_on = true;
    int m_unheardBytes = 0;  // bytes on the line while switched off
    Mode m_mode = Mode::BootRom;
    int m_agreedBaud = kBootBaud;
    int m_requests[kStepCount] = {};
    int m_probesThisBoot = 0;
    RequestStream m_stream;
    // The upload: its announced length and the bytes so far.
    int m_uploadLength = 0;
    ByteString m_upload;
    qint64 m_lastBootByteNs = 0;
    int m_chunksThisRead = 0;
    std::optional<PendingWrite> m_write;
    std::optional<int> m_lastContrast;
};

}  // namespace velmora::phone
