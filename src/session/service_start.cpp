/*
 * Takes a phone from a closed port to a running loader in one coroutine and reports how that went
 * as a StartEnd. The steps share the link's serial control and run strictly in order: open, boot
 * upload, info request, speed switch. stopPressed is a reference read anew between steps, so the
 * flag must outlive the coroutine. Once the boot is confirmed, each result carries loaderRunning,
 * which tells the caller that the phone still needs SendQuit.
 */
#include "session/service_start.h"

#include "link/port_probe.h"
#include "link/requests.h"
#include "session/boot.h"
#include "session/exchange.h"
#include "session/guidance.h"
#include "session/status_texts.h"

namespace velmora {

namespace {

StartResult Ended(StartEnd end) {
    StartResult r;
    r.end = end;
    return r;
}

// Ready means here only that the boot step passed, and StartService goes on from it; the other
// values end the start as they are.
StartEnd EndOfBoot(BootEnd end) {
    switch (end) {
        case BootEnd::Confirmed:
            return StartEnd::Ready;
        case BootEnd::Stopped:
            return StartEnd::Stopped;
        case BootEnd::NotConfirmed:
            return StartEnd::NotConfirmed;
        case BootEnd::LineLost:
            return StartEnd::LineLost;
        case BootEnd::Ending:
            break;
    }
    return StartEnd::Ending;
}

// A Cut verdict does not say which of two causes it had. Ending is tested first, so it wins when
// the line is lost as well.
StartEnd EndOfCut(Link& link) {
    return link.Ending() ? StartEnd::Ending : StartEnd::LineLost;
}

}  // namespace

QCoro::Task<StartResult> StartService(Link& link, SessionUi& ui, const ByteString& bootImage,
                                      QString port, const bool& stopPressed) {
    SerialControl& com = link.Com();
    com.InputLen(0);
    com.InBufferCount(0);
    com.Settings(QString::fromLatin1(kBootSettings));
    com.CommPort(port);
    if (!com.PortOpen(true)) {
        StartResult r = Ended(StartEnd::OpenFailed);
        r.openError = com.OpenError();
        co_return r;
    }
    ui.SetStatusText(status::Key(status::kScanning));
    // The phone must be switched on now; a port with nothing behind it will never answer.
    ui.SetGuidance(ReportedWithoutHardware(port) ? guidance::NoHardware(port, UsbSerialPorts())
                                                 : guidance::Text(guidance::kSwitchPhoneOn));

    const StartEnd boot = EndOfBoot(co_await SendServiceBoot(link, ui, bootImage, stopPressed));
    if (boot != StartEnd::Ready) {
        co_return Ended(boot);
    }
    // From here on the phone runs the loader.
    const auto endedInService = [](StartEnd end) {
        StartResult r = Ended(end);
        r.loaderRunning = true;
        return r;
    };
    // A Stop press during the wait for the confirmation.
    if (stopPressed) {
        co_return endedInService(StartEnd::Stopped);
    }
    com.InputLen(0);
    ui.SetStatusText(status::Key(status::kGettingInfo));

    // A Stop press is honoured before each info request.
    ExchangeOptions infoOptions;
    // Captured by reference, so that a press made during the exchange is seen; a copy would keep
    // the value from before it.
    infoOptions.halted = [&stopPressed] { return stopPressed; };
    const Exchanged info = co_await Exchange(link, ui, ServiceInfo(), infoOptions);
    switch (info.verdict) {
        case Verdict::Good:
            break;
        case Verdict::Halted:
            co_return endedInService(StartEnd::Stopped);
        case Verdict::Cut:
            co_return endedInService(EndOfCut(link));
        default:
            co_return endedInService(StartEnd::NoInfo);
    }
    StartResult out = endedInService(StartEnd::Ready);
    out.infoReply = info.heard.reply.Data;
    if (stopPressed) {
        co_return endedInService(StartEnd::Stopped);
    }

    // A refusal or a missing answer is no failure: fast stays false, the line stays at 57600 and
    // the start still ends Ready. No halted test is passed, so a Stop press during this wait is
    // picked up after it.
    const Exchanged speed = co_await Exchange(link, ui, SpeedSwitch());
    if (speed.verdict == Verdict::Cut) {
        co_return endedInService(EndOfCut(link));
    }
    if (speed.verdict == Verdict::Good) {
        // The phone switches at once: nothing may go out between its answer and the
        // reopening.
        com.PortOpen(false);
        com.Settings(QString::fromLatin1(kFastSettings));
        if (!com.PortOpen(true)) {
            // Unlike the first OpenFailed, this one has loaderRunning set: the phone is in the
            // loader, but no port is open to reach it.
            StartResult r = endedInService(StartEnd::OpenFailed);
            r.openError = com.OpenError();
            co_return r;
        }
        out.fast = true;
    }
    if (stopPressed) {
        co_return endedInService(StartEnd::Stopped);
    }
    co_return out;
}

// Writes at the speed the port has now, 57600 or 115200, so it serves a session with or without
// the speed switch.
void SendQuit(Link& link) {
    SerialControl& com = link.Com();
    com.InputLen(0);
    com.Output(QuitQuery());
}

}  // namespace velmora
