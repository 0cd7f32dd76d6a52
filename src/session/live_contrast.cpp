#include "session/live_contrast.h"

#include <QCoreApplication>

#include "link/requests.h"
#include "session/exchange.h"
#include "session/messages.h"

namespace velmora {

QCoro::Task<> SetContrast(Link& link, SessionUi& ui, std::int16_t value) {
    // An answer that was still coming in when the timer fired is not held against the
    // phone, whatever it holds; nor is silence.
    const Exchanged sent = co_await CheckedExchange(
        link, ui, kSetContrastRequest, SetContrastQuery(value),
        [](const Heard& h) { return h.timedOut || ContrastReplyGood(h.reply); }, 0);
    if (sent.verdict != Verdict::Failed) {
        co_return;
    }
    link.SetEnding();
    const QString name = QString::fromLatin1(kSetContrastRequest.name);
    co_await ui.Ask(FatalMessage(QCoreApplication::translate("Session", "Error №%1 (%2)...")
                                     .arg(kSetContrastRequest.errorNumber)
                                     .arg(name),
                                 MessageSubject::Error(kSetContrastRequest.errorNumber, name)));
    ui.EndProgram();
}

}  // namespace velmora
