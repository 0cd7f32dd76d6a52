#pragma once

#include "console/command_run.h"
#include "link/link.h"

namespace velmora {

// read, write and restore on the phone behind link, as run describes them: the start of the
// service mode, the read of the block (saved when asked), the write with its read-back, and
// the quit request at every end that leaves the loader running. Completes with the exit
// code.
QCoro::Task<int> RunOnPhone(CommandRun& run, Link& link);

}  // namespace velmora
