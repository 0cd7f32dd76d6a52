#pragma once

#include <QString>

namespace velmora {

// The system's words for a failure, to stand inside one of the program's own sentences,
// which has its full stop already: without the white space around them, and without the
// full stop Windows ends its messages with ("Access is denied." gives "Access is denied").
QString SystemClause(const QString& text);

}  // namespace velmora
