#pragma once

#include <QStringList>

#include "virtual_phone.h"

namespace velmora::phone {

enum class CommandLine {
    Run,    // the settings are complete
    Help,   // the message holds the help text
    Error,  // the message says what is wrong
};

// Reads the phone's command line (the program's name first, as QCoreApplication gives it).
CommandLine ParseCommandLine(const QStringList& arguments, PhoneSettings& settings,
                             QString& message);

}  // namespace velmora::phone
