#include "link/system_text.h"

namespace velmora {

QString SystemClause(const QString& text) {
    QString clause = text.trimmed();
    // One stop only: an ellipsis stays what it is.
    if (clause.endsWith(QLatin1Char('.')) && !clause.endsWith(QLatin1String(".."))) {
        clause.chop(1);
    }
    return clause;
}

}  // namespace velmora
