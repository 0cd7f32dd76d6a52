#pragma once

#include <cstdint>

#include "link/link.h"
#include "session/form_view.h"

namespace velmora {

// How long the phone has to start its answer to the live contrast command, and how many
// bytes must have come for the time-out to stop mattering.
inline constexpr int kSetContrastWaitMs = 500;
inline constexpr int kSetContrastMinBytes = 1;

// Shows value (0 to 255, one byte on the line) on the phone's display at once, without
// storing it. A confirmed command, a silent phone and an answer that was late all return
// quietly. A wrong answer within the wait is a phone the program cannot trust: its box
// is shown and the program ends. A lost line or the end of the program returns at once;
// the session reports the line itself.
void SetContrast(Link& link, FormView& view, std::int16_t value);

}  // namespace velmora
