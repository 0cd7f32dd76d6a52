/*
 * Turns the phone's trace text into timed byte events, cuts the program's side of them into
 * requests, and adds up time on the line. ReadTrace fills the event vector that SplitRequests and
 * LineTimeNs take. The events stay in the order of the file, and the cutting relies on that order.
 */
#include "phone_trace.h"

#include <QFile>

#include "link/requests.h"

namespace velmora::bench {

namespace {

// The boot exchange's raw bytes from the program.
constexpr std::uint8_t kProbe = 0x55;
constexpr std::uint8_t kLoaderLength = 0x68;  // the length byte, then the loader's 104 bytes
constexpr std::uint8_t kCheckByte = 0xFE;     // ends the boot exchange

}  // namespace

bool ReadTrace(const QString& path, std::vector<LineEvent>& events, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error =
            QStringLiteral("cannot read the phone's trace %1: %2").arg(path, file.errorString());
        return false;
    }
    // Cleared only once the file is open, so a failed open leaves the caller's events as they
    // were, while a bad line further on leaves those read before it.
    events.clear();
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        ++lineNumber;
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() < 4 ||
            (parts[1] != QLatin1String("rx") && parts[1] != QLatin1String("tx"))) {
            continue;
        }
        LineEvent e;
        bool nsOk = false;
        bool baudOk = false;
        e.ns = parts[0].toLongLong(&nsOk);
        e.baud = parts[2].toInt(&baudOk);
        e.fromProgram = parts[1] == QLatin1String("rx");
        // Joining the remaining fields lets the hex stand in several groups: "0E 01" and "0E01"
        // give the same string.
        e.bytes = BytesFromHex(parts.mid(3).join(QString()));
        if (!nsOk || !baudOk || e.bytes.isEmpty()) {
            error = QStringLiteral("line %1 of the phone's trace is not a byte line: %2")
                        .arg(lineNumber)
                        .arg(line);
            return false;
        }
        events.push_back(e);
    }
    return true;
}

std::vector<Request> SplitRequests(const std::vector<LineEvent>& events) {
    std::vector<Request> out;
    Request current;
    qsizetype wanted = 0;  // bytes the request being cut still needs; 0: none under way
    bool booted = false;
    std::int64_t lastSentNs = -1;

    for (const LineEvent& e : events) {
        if (!e.fromProgram) {
            lastSentNs = e.ns;
            continue;
        }
        for (char ch : e.bytes) {
            const auto b = static_cast<std::uint8_t>(ch);
            if (current.bytes.isEmpty()) {
                current = Request{};
                current.baud = e.baud;
                current.firstNs = e.ns;
                current.replyEndNs = lastSentNs;
                if (!booted) {
                    // The first byte decides: 68 takes 104 + 1 = 105 bytes, while another value
                    // stands alone. An FE inside the loader is passed over, and only one that
                    // opens a request switches to frames.
                    wanted = b == kLoaderLength ? kLoaderLength + 1 : 1;
                    booted = b == kCheckByte;
                } else {
                    wanted = 2;  // the length byte tells the rest
                }
            }
            current.bytes.append(ch);
            current.lastNs = e.ns;
            if (booted && current.bytes.size() == 2 && wanted == 2) {
                // The total is the length byte's value plus the three header bytes: 0E 01 0F 04
                // gives 1 + 3 = 4. It is at least 3, so this step runs once per frame.
                wanted = b + 3;
            }
            if (current.bytes.size() >= wanted) {
                if (current.bytes == QuitQuery()) {
                    booted = false;  // the next session starts with the boot exchange
                }
                out.push_back(current);
                current.bytes.clear();
            }
        }
    }
    // A request that the end of the trace breaks off is left out, as only whole ones were added.
    return out;
}

std::int64_t LineTimeNs(const std::vector<LineEvent>& events, std::int64_t fromNs,
                        std::int64_t toNs) {
    std::int64_t total = 0;
    for (const LineEvent& e : events) {
        if (e.ns >= fromNs && e.ns <= toNs) {
            // At 57600 baud a byte takes 173611 ns, so an event of 4 bytes adds 694444.
            total += ByteTimeNs(e.baud) * e.bytes.size();
        }
    }
    return total;
}

}  // namespace velmora::bench
