#include "session/boot.h"

#include <QCoreApplication>

#include "session/guidance.h"
#include "session/messages.h"
#include "session/status_texts.h"

namespace velmora {

namespace {

// Probes without an answer before the user is told why the phone may not answer.
constexpr int kHintAfterProbes = guidance::kNoAnswerHintMs / kBootPauseMs;

}  // namespace

QCoro::Task<BootEnd> SendServiceBoot(Link& link, SessionUi& ui, const ByteString& bootImage,
                                     const bool& stopPressed) {
    SerialControl& com = link.Com();
    // How the boot ends when a pause finds the line cut: lost, or the program ending.
    const auto cut = [&link] { return link.Ending() ? BootEnd::Ending : BootEnd::LineLost; };

    // Probe: the boot ROM listens only for a moment while the phone is switched on, so
    // the probe goes on until it answers or the user presses Stop.
    com.InputLen(0);
    for (int probes = 1;; ++probes) {
        com.Output(OneByte(kBootProbe));
        co_await link.TimedPause(kBootPauseMs);
        if (link.Cut()) {
            co_return cut();
        }
        if (stopPressed) {
            co_return BootEnd::Stopped;
        }
        const ByteString in = com.Input();
        // An echo of the probe may come first; only the last byte read counts.
        if (!in.isEmpty() && ByteAt(in, in.size() - 1) == kBootAnswer) {
            break;
        }
        if (probes == kHintAfterProbes) {
            ui.SetGuidance(guidance::Text(guidance::kNoAnswerHint));
        }
    }
    ui.SetGuidance({});

    // Upload: the length byte and the image as one write, then the check byte.
    ui.SetStatusText(status::Key(status::kSendingBoot));
    com.Output(OneByte(static_cast<std::uint8_t>(bootImage.size())) + bootImage);
    com.InputLen(1);
    com.Output(OneByte(kBootCheckByte));
    co_await link.TimedPause(kBootPauseMs);
    if (link.Cut()) {
        co_return cut();
    }
    // Only the first byte is taken; whatever follows it stays in the receive buffer.
    const ByteString in = com.Input();
    if (!in.isEmpty() && ByteAt(in, 0) == kBootConfirmed) {
        co_return BootEnd::Confirmed;
    }

    link.SetEnding();
    // The error names the byte that did not come.
    co_await ui.Ask(
        FatalMessage(QCoreApplication::translate("Session", "Error №2 (&HA5)..."),
                     MessageSubject::Error(kNotConfirmedError, QStringLiteral("&HA5"))));
    ui.EndProgram();
    co_return BootEnd::NotConfirmed;
}

}  // namespace velmora
