/*
 * Formats events as text and writes them to a file descriptor with no buffer of its own. Bytes,
 * Request and Note build the part after the time, and Line adds the time and writes. Before a
 * successful Open, Line returns without writing.
 */
#include "trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora::phone {

Trace::~Trace() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool Trace::Open(const QString& path, QString& error) {
    m_fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        error = QStringLiteral("cannot write the trace %1: %2")
                    .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

void Trace::Bytes(qint64 ns, bool fromProgram, int baud, const ByteString& bytes) {
    Line(ns, QStringLiteral("%1 %2 %3")
                 .arg(fromProgram ? QLatin1String("rx") : QLatin1String("tx"))
                 .arg(baud)
                 .arg(HexBytes(bytes)));
}

// The two-argument arg fills both places in one pass, so a percent sign in name is not taken for a
// place marker.
void Trace::Request(qint64 ns, const QString& name, const QString& details) {
    Line(ns, details.isEmpty() ? QStringLiteral("req ") + name
                               : QStringLiteral("req %1 %2").arg(name, details));
}

void Trace::Note(qint64 ns, const QString& text) {
    Line(ns, QStringLiteral("note ") + text);
}

void Trace::Line(qint64 ns, const QString& rest) {
    if (m_fd < 0) {
        return;
    }
    const QByteArray line = QByteArray::number(ns) + ' ' + rest.toUtf8() + '\n';
    qsizetype done = 0;
    // write may take just part of the line, so the loop goes on from the first byte not yet
    // written.
    while (done < line.size()) {
        const ssize_t n = ::write(m_fd, line.constData() + done, line.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;  // a full disk loses trace lines, not the phone
        }
        done += n;
    }
}

}  // namespace velmora::phone
