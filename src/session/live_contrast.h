#pragma once

#include <cstdint>

#include "link/link.h"
#include "session/session_ui.h"

namespace velmora {

// Shows value (0 to 255, one byte on the line) on the phone's display at once, without
// storing it. A confirmed command, a silent phone and an answer that was late all return
// quietly. A wrong answer within the wait is a phone the program cannot trust: its box is
// shown and the program ends. A lost line or the end of the program returns at once; the
// session reports the line itself.
QCoro::Task<> SetContrast(Link& link, SessionUi& ui, std::int16_t value);

}  // namespace velmora
