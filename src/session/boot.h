#pragma once

#include <cstdint>

#include "link/link.h"
#include "link/requests.h"
#include "session/session_ui.h"

namespace velmora {

// One probe cycle of the boot exchange; also the wait for the confirmation 0xA5.
inline constexpr int kBootPauseMs = 100;

// The number of the error shown when the confirmation does not come.
inline constexpr int kNotConfirmedError = 2;

// How the upload ended.
enum class BootEnd {
    Confirmed,     // the phone took the loader (a Stop press may have come meanwhile)
    Stopped,       // a Stop press during the probe
    NotConfirmed,  // the box was shown and the program is ending
    LineLost,      // the port went away; nothing was reported yet
    Ending,        // the program is ending (the window was closed)
};

// Probes the line every 100 ms until the phone's boot ROM answers, uploads the loader
// behind its length byte, sends the check byte and waits for the confirmation. The caller
// has opened the port at 57600 baud. stopPressed is read after every probe pause: the Stop
// press sets it while the pause lets events through. Without a confirmation the box
// "Error №2 (&HA5)..." is shown and the program ends.
QCoro::Task<BootEnd> SendServiceBoot(Link& link, SessionUi& ui, const ByteString& bootImage,
                                     const bool& stopPressed);

}  // namespace velmora
