/*
 * Turns a picture of the session into plain text lines, with no terminal access and no state kept
 * between calls. AdjustScreenLines lays out a fixed block of lines, taking the state's wording
 * from StateText and the bar from ContrastBar, and gives the rows left over to the newest
 * messages.
 */
#include "console/adjust_screen.h"

#include <QCoreApplication>
#include <algorithm>

#include "link/requests.h"

namespace velmora {

namespace {

// The bar fills the width of an 80-column terminal less its ends ("0 [" and "] 63"), one
// cell a step; a narrower terminal gets a shorter bar, never one shorter than this.
constexpr int kBarEnds = 8;
constexpr int kLeastBarCells = 10;

QString StateText(const AdjustPicture& p) {
    switch (p.state) {
        case PhoneState::Showing:
            return QCoreApplication::translate("Adjust", "service mode, the display shows %1")
                .arg(p.value);
        case PhoneState::Sending:
            return QCoreApplication::translate("Adjust",
                                               "service mode, %1 on its way to the display")
                .arg(p.value);
        case PhoneState::Writing:
            return QCoreApplication::translate("Adjust",
                                               "service mode, writing %1 and reading it back")
                .arg(p.value);
        case PhoneState::Leaving:
            return QCoreApplication::translate("Adjust", "leaving the service mode");
        case PhoneState::Lost:
            return QCoreApplication::translate("Adjust", "the line is lost");
    }
    return {};
}

}  // namespace

int WithinContrast(int value) {
    return std::clamp(value, 0, kMaxContrast);
}

QString ContrastBar(int value, int cells) {
    // Clamping keeps filled between 0 and cells, so neither count below is negative.
    const int v = WithinContrast(value);
    // Adding half the divisor rounds to the nearest cell. With 63 as the highest contrast and 10
    // cells, 35 gives (350 + 31) / 63 = 6, where plain division gives 5; 0 still fills none and 63
    // fills all 10.
    const int filled = (v * cells + kMaxContrast / 2) / kMaxContrast;
    return QString(filled, QLatin1Char('#')) + QString(cells - filled, QLatin1Char('-'));
}

QStringList AdjustScreenLines(const AdjustPicture& p, QSize size) {
    // 80 columns give 63 cells, 50 give 42, and 12 give the least, 10, though the line is then
    // wider than the terminal.
    const int cells = std::max(kLeastBarCells, std::min(kMaxContrast, size.width() - kBarEnds));
    QStringList lines;
    lines << QCoreApplication::translate("Adjust", "Velmora: the phone's contrast, live");
    lines << QCoreApplication::translate("Adjust", "Port %1 at %2 baud: %3")
                 .arg(p.port, p.speed, StateText(p));
    lines << QString();
    // Padded to two places so that the typed digits after it do not shift between 9 and 10.
    QString value = QCoreApplication::translate("Adjust", "Contrast %1").arg(p.value, 2);
    if (!p.typed.isEmpty()) {
        value += QStringLiteral("    ") +
                 QCoreApplication::translate("Adjust", "typed: %1_").arg(p.typed);
    }
    lines << value;
    lines << QStringLiteral("0 [%1] %2").arg(ContrastBar(p.value, cells)).arg(kMaxContrast);
    lines << QCoreApplication::translate("Adjust", "Stored in the phone: %1").arg(p.stored);
    lines << QString();
    lines << (p.question.isEmpty() ? p.guidance : p.question);
    lines << QString();
    lines << QCoreApplication::translate(
                 "Adjust", "Left/Right, Up/Down: by 1    PageUp/PageDown: by 5    Home/End: 0, %1")
                 .arg(kMaxContrast);
    lines << QCoreApplication::translate(
                 "Adjust", "Digits and Enter: that value    w: write and check    u: back to %1")
                 .arg(p.readAtStart);
    lines << QCoreApplication::translate(
        "Adjust", "q, Escape or Ctrl+C: leave (the phone leaves its service mode)");
    lines << QString();
    // Counted once the 13 fixed lines are in. On 24 rows 11 are left, so 15 messages start at
    // index 4; on 13 rows or fewer none is shown.
    const qsizetype room = std::max<qsizetype>(0, size.height() - lines.size());
    const qsizetype first = std::max<qsizetype>(0, p.messages.size() - room);
    lines << p.messages.mid(first);
    return lines;
}

}  // namespace velmora
