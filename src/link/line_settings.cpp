/*
 * Turns a text of four comma-separated fields into line settings, checking them from left to right
 * and refusing the whole text at the first one that does not fit.
 */
#include "link/line_settings.h"

#include <QStringList>

namespace velmora {

bool ParseLineSettings(const QString& text, LineSettings& out) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) {
        return false;
    }
    bool ok = false;
    // Filled apart from out, so a refused text leaves the caller's settings as they were.
    LineSettings s;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0) {
        return false;
    }
    // Case does not matter: "57600,n,8,1" reads the same as with "N".
    const QString parity = parts[1].trimmed().toUpper();
    if (parity == QLatin1String("N")) {
        s.parity = Parity::None;
    } else if (parity == QLatin1String("E")) {
        s.parity = Parity::Even;
    } else if (parity == QLatin1String("O")) {
        s.parity = Parity::Odd;
    } else {
        return false;
    }
    s.dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8) {
        return false;
    }
    s.stopBits = parts[3].trimmed().toInt(&ok);
    if (!ok || (s.stopBits != 1 && s.stopBits != 2)) {
        return false;
    }
    out = s;
    return true;
}

}  // namespace velmora
