/*
 * Sends one contrast value through Exchange and returns unless the verdict is Failed, in which
 * case the user must answer a fatal box before the program ends.
 */
#include "session/live_contrast.h"

#include <QCoreApplication>

#include "link/requests.h"
#include "session/exchange.h"
#include "session/messages.h"

namespace velmora {

QCoro::Task<> SetContrast(Link& link, SessionUi& ui, std::int16_t value) {
    const Request request = LiveContrast(value);
    const Exchanged sent = co_await Exchange(link, ui, request);
    if (sent.verdict != Verdict::Failed) {
        co_return;
    }
    // Marked before the box is awaited: the event loop runs on while it is open, and code that
    // checks Ending() must already see the end.
    link.SetEnding();
    const int number = request.kind.errorNumber;
    const QString name = QString::fromLatin1(request.kind.name);
    co_await ui.Ask(FatalMessage(
        QCoreApplication::translate("Session", "Error №%1 (%2)...").arg(number).arg(name),
        MessageSubject::Error(number, name)));
    ui.EndProgram();
}

}  // namespace velmora
