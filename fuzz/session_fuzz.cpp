// A whole session against a far end that the fuzz input plays: boot, info, speed, the
// contrast read, live commands, writes and the exit. For every request the program writes,
// the input decides whether the phone answers correctly, with arbitrary bytes, cut short,
// with a byte changed, busy, late or not at all, and whether the user does something
// meanwhile (types, clicks, closes the window, pulls the cable). The input also answers
// the message boxes.
//
// Checked on every input:
// - no crash and no hang: every run of requests and waits stays under a bound that only a
//   loop without end can pass;
// - one exchange at a time: nothing is written while a wait is in progress;
// - a write carries only a block that was read whole in this session: the announcement
//   gives its size and attribute, every chunk holds its bytes at its offset, the first one
//   with the contrast value in place of the first byte; with no such block, nothing of a
//   write goes on the line.

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

#include "link/frame.h"
#include "link/link.h"
#include "link/requests.h"
#include "session/block.h"
#include "session/block_write.h"
#include "session/boot.h"
#include "session/service_session.h"
#include "support/fake_com.h"
#include "support/fake_view.h"
#include "support/manual_timer.h"

namespace {

using velmora::ByteAt;
using velmora::ByteString;
using velmora::Control;

// Bounds of one input. The far end and the user take at most a byte of input per
// decision, so a session that follows the input makes a few dozen requests and waits per
// byte at most; past these it is going round without end.
constexpr std::size_t kRequestsPerInputByte = 64;
constexpr std::size_t kRequestsBase = 2000;
constexpr int kMaxUserActions = 24;

// The block the far end serves: up to this many bytes (three chunks of the read, four of
// the write), and a first byte up to a little past the highest contrast.
constexpr int kMaxBlockSize = 70;
constexpr int kUsualBlockSize = 45;
constexpr int kUsualContrast = 32;
constexpr int kMaxStoredContrast = 70;
// Arbitrary answers and busy runs stay short; long ones add nothing.
constexpr int kMaxNoiseBytes = 40;
constexpr int kMaxBusyRun = 15;
constexpr int kMaxTypedValue = 70;  // a little past the highest contrast
constexpr int kMaxTypedChars = 6;

// Key codes of the arrow keys in the contrast box.
constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;

constexpr std::uint8_t kLoaderLength = 0x68;

// VELMORA_FUZZ_TRACE=1 prints the line's traffic and the user's actions: for reading a
// crashing input back (./fuzz_session crash-...).
bool Tracing() {
    static const bool on = qEnvironmentVariableIntValue("VELMORA_FUZZ_TRACE") != 0;
    return on;
}

void Trace(const char* what, const QString& detail) {
    if (Tracing()) {
        std::fprintf(stderr, "%-8s %s\n", what, qPrintable(detail));
    }
}

void Fail(const char* what) {
    std::fprintf(stderr, "session fuzz: %s\n", what);
    std::abort();
}

ByteString Bytes(std::initializer_list<int> list) {
    ByteString s;
    for (int b : list) {
        s.append(static_cast<char>(b));
    }
    return s;
}

int Word(const ByteString& s, qsizetype at) {
    return ByteAt(s, at) | (ByteAt(s, at + 1) << 8);
}

bool IsBlockOp(std::uint8_t cmd, velmora::BlockOp op) {
    return cmd == op.low || cmd == op.high;
}

// The interval timer of the run: the hand-driven timer, fired as soon as the wait has
// had one full pass of its event loop with nothing ending it, which is all a silent phone
// looks like to the wait. The firing goes round the event queue twice: a reply already on
// the line is handled in the first pass, and the wait it ends returns before the second.
// (A firing queued once, at the start, would be handled in the same pass as the reply and
// turn every reply into a late one.) Each start of the timer also lets the far end put its
// next bytes on the line: a second reply after a busy one, or the rest of a late reply.
class LineTimer final : public velmora::IntervalTimer {
public:
    LineTimer() {
        connect(&m_inner, &velmora::IntervalTimer::Timer, this, &velmora::IntervalTimer::Timer);
    }

    void Interval(int ms) override {
        const bool was = m_inner.Running();
        m_inner.Interval(ms);
        Changed(was);
    }
    int Interval() const override { return m_inner.Interval(); }
    void Enabled(bool enabled) override {
        const bool was = m_inner.Running();
        m_inner.Enabled(enabled);
        Changed(was);
    }
    bool Enabled() const override { return m_inner.Enabled(); }

    // Called as the timer starts, before its firing is queued.
    std::function<void()> onStart;

private:
    void Changed(bool wasRunning) {
        ++m_generation;
        if (wasRunning || !m_inner.Running()) {
            return;
        }
        if (onStart) {
            onStart();
        }
        const quint64 generation = m_generation;
        Queue([this, generation] {
            Queue([this, generation] {
                if (generation == m_generation) {
                    m_inner.Fire();
                }
            });
        });
    }

    void Queue(std::function<void()> work) {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    }

    velmora::test::ManualTimer m_inner;
    quint64 m_generation = 0;
};

// What the program has read of the block, judged from its requests and the replies they
// got, and the test of its writes against it.
class BlockWitness {
public:
    // Called for every request, with the reply the previous request got.
    void Request(const ByteString& req, const velmora::Reply& lastReply, int contrast) {
        Settle(lastReply);
        const bool announcement = req.size() >= 4 && ByteAt(req, 0) == velmora::kBlockKind &&
                                  IsBlockOp(ByteAt(req, 3), velmora::kWriteInfoOp);
        Judge(req, contrast);
        m_lastWasAnnouncement = announcement;
    }

    // A write given up at its announcement has ended: the next announcement begins another.
    void Answered(const velmora::Message& m, velmora::Answer answer) {
        if (m.text.startsWith(QStringLiteral("Error №15 ")) && answer != velmora::Answer::Retry) {
            m_lastWasAnnouncement = false;
        }
    }

private:
    void Judge(const ByteString& req, int contrast) {
        if (req.size() == 1 && ByteAt(req, 0) == velmora::kBootProbe) {
            Forget();  // an Init run starts from no block
            return;
        }
        if (req == velmora::QuitQuery()) {
            Forget();
            return;
        }
        if (req.size() < 4 || ByteAt(req, 0) != velmora::kBlockKind) {
            return;
        }
        const std::uint8_t cmd = ByteAt(req, 3);
        if (IsBlockOp(cmd, velmora::kReadInfoOp)) {
            Forget();
            m_awaiting = Awaiting::Info;
            m_op = cmd;
        } else if (IsBlockOp(cmd, velmora::kReadDataOp)) {
            m_awaiting = Awaiting::Data;
            m_op = cmd;
        } else if (IsBlockOp(cmd, velmora::kWriteInfoOp)) {
            RequireBlock();
            // The write carries the value of the moment it began; an announcement sent
            // again is the same write (a failed send or Retry), and edits made meanwhile
            // wait for the next one.
            if (!m_lastWasAnnouncement) {
                m_writeValue = contrast;
            }
            if (m_writeValue < 0 || m_writeValue > velmora::kMaxContrast) {
                Fail("a write of a contrast value outside 0 to 63");
            }
            if (req != velmora::WBlockInfoQuery(velmora::kContrastBlock,
                                                static_cast<int>(m_data.size()), m_attr)) {
                Fail("the write's announcement does not match the block read");
            }
        } else if (IsBlockOp(cmd, velmora::kWriteDataOp)) {
            RequireBlock();
            CheckChunk(req);
        } else if (IsBlockOp(cmd, velmora::kWriteOkOp)) {
            RequireBlock();
            if (req != velmora::WBlockOKQuery(velmora::kContrastBlock)) {
                Fail("a commit for another block");
            }
        }
    }

    enum class Awaiting { Nothing, Info, Data };

    void Forget() {
        m_data.clear();
        m_size = -1;
        m_whole = false;
        m_awaiting = Awaiting::Nothing;
        m_writeValue = -1;
    }

    // The reply to the read request before this one, judged as the read judges it.
    void Settle(const velmora::Reply& r) {
        const Awaiting was = m_awaiting;
        m_awaiting = Awaiting::Nothing;
        if (was == Awaiting::Nothing) {
            return;
        }
        const bool good = velmora::TrailerOk(r.Data, r.Length) && r.Cmd == m_op &&
                          r.Kind == velmora::kBlockKind && r.Status != velmora::kReplyBadCheck;
        if (!good) {
            return;
        }
        if (was == Awaiting::Info) {
            // A short info reply, or a size the signed 16-bit size cannot hold, is no read.
            if (r.Data.size() < 7 || ByteAt(r.Data, 5) >= 0x80) {
                return;
            }
            m_size = Word(r.Data, 4);
            m_attr = ByteAt(r.Data, 6);
            return;
        }
        if (m_size < 0) {
            return;
        }
        const qsizetype count = qMax<qsizetype>(r.Length - 2, 0);
        m_data += r.Data.mid(4, count);
        m_whole = m_data.size() >= m_size;
    }

    // A write may only follow a read that ended whole with a valid contrast in front.
    void RequireBlock() {
        if (!m_whole || m_data.isEmpty() || ByteAt(m_data, 0) > velmora::kMaxContrast) {
            Fail("a write with no block read whole");
        }
    }

    void CheckChunk(const ByteString& req) {
        if (req.size() < 10) {
            Fail("a chunk too short to carry its offset");
        }
        const int offset = Word(req, 6);
        const qsizetype count = ByteAt(req, 1) - 6;
        if (count < 0 || count > velmora::kWriteChunkSize || offset + count > m_data.size()) {
            Fail("a chunk outside the block read");
        }
        ByteString expected = m_data;
        expected[0] = static_cast<char>(m_writeValue);
        if (req != velmora::WBlockDataQuery(velmora::kContrastBlock, offset,
                                            expected.mid(offset, count))) {
            Fail("a chunk whose bytes are not those of the block read");
        }
    }

    ByteString m_data;
    int m_size = -1;
    std::uint8_t m_attr = 0;
    std::uint8_t m_op = 0;
    bool m_whole = false;
    int m_writeValue = -1;
    bool m_lastWasAnnouncement = false;
    Awaiting m_awaiting = Awaiting::Nothing;
};

// The far end: answers each request as the input says.
class FarEnd {
public:
    FarEnd(FuzzedDataProvider& in, velmora::test::FakeCom& com) : m_in(in), m_com(com) {
        // An input that says nothing gets a block of the usual kind.
        const int size =
            (m_in.ConsumeIntegral<std::uint8_t>() + kUsualBlockSize) % (kMaxBlockSize + 1);
        const auto seed = m_in.ConsumeIntegral<std::uint8_t>();
        for (int i = 0; i < size; ++i) {
            m_block.append(static_cast<char>(seed + i * 37));
        }
        if (size > 0) {
            m_block[0] = static_cast<char>((m_in.ConsumeIntegral<std::uint8_t>() + kUsualContrast) %
                                           (kMaxStoredContrast + 1));
        }
        m_attr = m_in.ConsumeIntegral<std::uint8_t>();
    }

    // Kinds of answer; 0, what an exhausted input gives, is the correct one.
    enum Mode { Correct, Silent, Noise, Cut, Changed, Busy, EndOfRead, Late, kModes };

    // Answers req; returns the user's action to take during the coming wait (0: none).
    int Answer(const ByteString& req) {
        const auto op = m_in.ConsumeIntegral<std::uint8_t>();
        const ByteString good = CorrectAnswer(req);
        switch (op % kModes) {
            case Correct:
                Send(good);
                break;
            case Silent:
                break;
            case Noise: {
                const std::string noise =
                    m_in.ConsumeBytesAsString(m_in.ConsumeIntegralInRange(0, kMaxNoiseBytes));
                Send(ByteString(noise.data(), static_cast<qsizetype>(noise.size())));
                break;
            }
            case Cut:
                if (!good.isEmpty()) {
                    Send(good.left(m_in.ConsumeIntegralInRange<qsizetype>(0, good.size() - 1)));
                }
                break;
            case Changed:
                if (!good.isEmpty()) {
                    ByteString bad = good;
                    const auto at = m_in.ConsumeIntegralInRange<qsizetype>(0, bad.size() - 1);
                    bad[at] = static_cast<char>(bad[at] ^ m_in.ConsumeIntegralInRange(1, 255));
                    Send(bad);
                }
                break;
            case Busy: {
                const ByteString busy = velmora::MakeCheckedFrame(Bytes({velmora::kBusyCmd}));
                Send(busy);
                const int more = m_in.ConsumeIntegralInRange(0, kMaxBusyRun);
                for (int i = 0; i < more; ++i) {
                    m_later.push_back(busy);
                }
                m_later.push_back(good);
                break;
            }
            case EndOfRead:
                Send(velmora::MakeCheckedFrame(Bytes({velmora::kEndOfReadCmd})));
                break;
            case Late: {
                const auto at =
                    good.isEmpty() ? 0 : m_in.ConsumeIntegralInRange<qsizetype>(0, good.size() - 1);
                Send(good.left(at));
                m_later.push_back(good.mid(at));
                break;
            }
        }
        return op / kModes;
    }

    // A wait has started its timer: the next of the later batches goes on the line.
    void WaitStarted() {
        if (!m_later.empty()) {
            const ByteString next = m_later.front();
            m_later.pop_front();
            Trace("later", velmora::HexBytes(next));
            m_com.Deliver(next);
        }
    }

private:
    void Send(const ByteString& bytes) {
        if (!bytes.isEmpty()) {
            Trace("phone", velmora::HexBytes(bytes));
            m_com.Deliver(bytes);
        }
    }

    // What a phone in good order answers, as far as the program can tell.
    ByteString CorrectAnswer(const ByteString& req) const {
        if (req.isEmpty()) {
            return {};
        }
        const std::uint8_t kind = ByteAt(req, 0);
        if (req.size() == 1) {
            if (kind == velmora::kBootProbe) {
                return Bytes({velmora::kBootAnswer});
            }
            if (kind == velmora::kBootCheckByte) {
                return Bytes({velmora::kBootConfirmed});
            }
            return {};
        }
        if (kind == kLoaderLength && req.size() == kLoaderLength + 1) {
            return {};  // the loader: the phone answers the check byte that follows
        }
        if (req == velmora::InfoQuery()) {
            return velmora::MakeFrame(velmora::kInfoKind,
                                      Bytes({velmora::kInfoCmd, 0x00, velmora::kInfoReplyEnd}));
        }
        if (req == velmora::SpeedQuery()) {
            return velmora::MakeFrame(velmora::kSpeedKind, velmora::SpeedReplyTail());
        }
        if (req.size() == 5 && kind == velmora::kContrastKind) {
            return velmora::MakeFrame(velmora::kContrastKind,
                                      Bytes({velmora::kSetContrastCmd, ByteAt(req, 4)}));
        }
        if (kind != velmora::kBlockKind || req.size() < 6) {
            return {};
        }
        const std::uint8_t cmd = ByteAt(req, 3);
        if (IsBlockOp(cmd, velmora::kReadInfoOp)) {
            return velmora::MakeCheckedFrame(
                Bytes({cmd, int(m_block.size() & 0xFF), int(m_block.size() >> 8), m_attr}));
        }
        if (IsBlockOp(cmd, velmora::kReadDataOp) && req.size() >= 11) {
            return velmora::MakeCheckedFrame(Bytes({cmd}) +
                                             m_block.mid(Word(req, 6), Word(req, 8)));
        }
        return velmora::MakeCheckedFrame(Bytes({cmd}));
    }

    FuzzedDataProvider& m_in;
    velmora::test::FakeCom& m_com;
    ByteString m_block;
    std::uint8_t m_attr = 0;
    std::deque<ByteString> m_later;
};

// One session: the window's part played by FakeView, the user's by the input.
class SessionRun {
public:
    explicit SessionRun(FuzzedDataProvider& in)
        : m_in(in),
          m_far(in, m_com),
          m_link(m_com, m_timer),
          m_session(m_view, m_link),
          m_maxRequests(kRequestsBase + kRequestsPerInputByte * in.remaining_bytes()) {
        m_view.onTextChanged = [this] { m_session.ContrastText_Change(); };
        m_view.onPortSelected = [this] { m_session.Combo3_Click(); };
        m_view.onMessage = [this](const velmora::Message& m) { AnswerBox(m); };
        m_timer.onStart = [this] {
            if (++m_waits > m_maxRequests) {
                Fail("waits without end");
            }
            m_far.WaitStarted();
        };
        m_com.onOutput = [this](const ByteString& bytes) { Written(bytes); };
    }

    void Run() {
        m_session.Form_Load();
        Act(0);  // Init
        for (int i = 0; i < kMaxUserActions && m_in.remaining_bytes() > 0 && !Over(); ++i) {
            Act(m_in.ConsumeIntegral<std::uint8_t>());
            QCoreApplication::processEvents();
        }
        // The user closes the window; in the ready state that runs the Exit.
        if (!Over()) {
            Act(kClose);
        }
        QCoreApplication::processEvents();
    }

private:
    enum Action {
        kStart,
        kType,
        kKeyUpAction,
        kKeyDownAction,
        kSlide,
        kRead,
        kWrite,
        kLeaveBox,
        kClose,
        kPullCable,
        kActions
    };

    bool Over() const { return m_link.Ending() || m_view.EndProgramCalls() > 0; }

    void Written(const ByteString& bytes) {
        if (++m_requests > m_maxRequests) {
            Fail("requests without end");
        }
        Trace("program", velmora::HexBytes(bytes) +
                             QStringLiteral("   (contrast %1)").arg(m_session.ContrastValue()));
        if (m_link.InWait()) {
            Fail("a request written while another one awaits its reply");
        }
        m_witness.Request(bytes, m_link.Reply, m_session.ContrastValue());
        const int action = m_far.Answer(bytes);
        if (action > 0 && action <= kActions) {
            // The user acts while the program waits: the event comes from the event loop.
            QMetaObject::invokeMethod(
                &m_com, [this, action] { Act(action - 1); }, Qt::QueuedConnection);
        }
    }

    // A user's action, taken only on a control that is enabled, as the window allows.
    void Act(int action) {
        if (Over()) {
            return;
        }
        Trace("user", QString::number(action % kActions));
        switch (action % kActions) {
            case kStart:
                if (m_view.IsEnabled(Control::StartButton)) {
                    m_session.StartButton_Click();
                }
                break;
            case kType:
                if (m_view.IsEnabled(Control::ContrastText)) {
                    m_view.Type(TypedText());
                }
                break;
            case kKeyUpAction:
            case kKeyDownAction:
                if (m_view.IsEnabled(Control::ContrastText)) {
                    m_session.ContrastText_KeyDown(action % kActions == kKeyUpAction ? kKeyUp
                                                                                     : kKeyDown);
                }
                break;
            case kSlide:
                if (m_view.IsEnabled(Control::ContrastSlider)) {
                    m_view.SetSliderValue(m_in.ConsumeIntegralInRange(0, velmora::kMaxContrast));
                    m_session.ContrastSlider_Scroll();
                }
                break;
            case kRead:
                if (m_view.IsEnabled(Control::ReadContrastButton)) {
                    m_session.ReadContrastButton_Click();
                }
                break;
            case kWrite:
                if (m_view.IsEnabled(Control::WriteContrastButton)) {
                    m_session.WriteContrastButton_Click();
                }
                break;
            case kLeaveBox:
                if (m_view.IsEnabled(Control::ContrastText)) {
                    m_session.ContrastText_LostFocus();
                }
                break;
            case kClose:
                if (!m_session.Form_QueryUnload()) {
                    m_session.Form_Unload();
                }
                break;
            case kPullCable:
                m_com.Lose();
                break;
        }
    }

    // A number most of the time; now and then whatever a user may type.
    QString TypedText() {
        if (m_in.ConsumeBool()) {
            return QString::number(m_in.ConsumeIntegralInRange(0, kMaxTypedValue));
        }
        const std::string text = m_in.ConsumeBytesAsString(kMaxTypedChars);
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }

    void AnswerBox(const velmora::Message& m) {
        velmora::Answer answer = m.defaultButton;
        if (m.buttons == velmora::MessageButtons::AbortRetryIgnore && m_in.remaining_bytes() > 0) {
            static constexpr velmora::Answer kChoices[] = {
                velmora::Answer::Ignore, velmora::Answer::Retry, velmora::Answer::Abort};
            answer = kChoices[m_in.ConsumeIntegralInRange(0, 2)];
        }
        Trace("box", m.text + QStringLiteral(" -> %1").arg(static_cast<int>(answer)));
        m_witness.Answered(m, answer);
        m_view.Answers({answer});
    }

    FuzzedDataProvider& m_in;
    velmora::test::FakeCom m_com;
    LineTimer m_timer;
    velmora::test::FakeView m_view;
    FarEnd m_far;
    velmora::Link m_link;
    velmora::ServiceSession m_session;
    BlockWitness m_witness;
    std::size_t m_maxRequests = 0;
    std::size_t m_requests = 0;
    std::size_t m_waits = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    {
        SessionRun run(in);
        run.Run();
    }
    // Whatever the run left queued goes with it.
    QCoreApplication::processEvents();
    return 0;
}
