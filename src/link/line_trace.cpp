#include "link/line_trace.h"

#include <QDateTime>

namespace velmora {

namespace {

// Lines gathered before they are written out: bounds the memory of a long window session,
// and one write of this size every few thousand events is lost in the line's own time.
constexpr qsizetype kFlushBytes = 64 * 1024;

constexpr double kNsPerMs = 1e6;

}  // namespace

QString WaitEndName(WaitEnd how) {
    switch (how) {
        case WaitEnd::Reply:
            return QStringLiteral("reply");
        case WaitEnd::TimedOut:
            return QStringLiteral("timed-out");
        case WaitEnd::LineLost:
            return QStringLiteral("line-lost");
        case WaitEnd::Ending:
            return QStringLiteral("ending");
    }
    return {};
}

LineTrace::LineTrace() {
    m_clock.start();
}

LineTrace::~LineTrace() {
    Flush();
}

bool LineTrace::Open(const QString& path, const QString& program) {
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        m_error = QStringLiteral(
                      "The trace file %1 cannot be written: %2. Give a path in a "
                      "folder you can write to.")
                      .arg(path, m_file.errorString());
        return false;
    }
    m_clock.restart();
    Line(QStringLiteral("trace %1 %2")
             .arg(program, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)));
    return true;
}

void LineTrace::PortOpened(const QString& port, const QString& settings) {
    Line(QStringLiteral("open %1 %2").arg(port, settings));
}

void LineTrace::PortOpenFailed(const QString& port, const QString& settings,
                               const QString& reason) {
    Line(QStringLiteral("open-failed %1 %2 %3").arg(port, settings, reason));
}

void LineTrace::PortClosed(const QString& port) {
    Line(QStringLiteral("close ") + port);
}

void LineTrace::PortLost(const QString& reason) {
    Line(QStringLiteral("lost ") + reason);
}

void LineTrace::Sent(const ByteString& bytes) {
    Line(QStringLiteral("tx ") + HexBytes(bytes));
}

void LineTrace::Received(const ByteString& bytes) {
    Line(QStringLiteral("rx ") + HexBytes(bytes));
}

void LineTrace::Request(const QString& name) {
    Line(QStringLiteral("req ") + name);
}

void LineTrace::WaitEnded(WaitEnd how) {
    Line(QStringLiteral("wait ") + WaitEndName(how));
}

void LineTrace::ReplyJudged(const QString& name, bool good, const QString& why) {
    QString line = QStringLiteral("reply %1 %2")
                       .arg(name, good ? QStringLiteral("good") : QStringLiteral("bad"));
    if (!why.isEmpty()) {
        line += QLatin1Char(' ') + why;
    }
    Line(line);
}

void LineTrace::Note(const QString& text) {
    Line(QStringLiteral("note ") + text);
}

void LineTrace::Flush() {
    if (m_buffer.isEmpty() || !m_file.isOpen()) {
        return;
    }
    m_file.write(m_buffer);
    m_file.flush();
    m_buffer.clear();
}

void LineTrace::Line(const QString& event) {
    if (!m_file.isOpen()) {
        return;
    }
    // Line breaks inside an event (the texts of messages) would split it in two.
    QString text = event;
    text.replace(QLatin1String("\r\n"), QLatin1String(" / ")).replace(QLatin1Char('\n'), ' ');
    m_buffer += QByteArray::number(double(m_clock.nsecsElapsed()) / kNsPerMs, 'f', 3);
    m_buffer += ' ';
    m_buffer += text.toUtf8();
    m_buffer += '\n';
    if (m_buffer.size() >= kFlushBytes) {
        Flush();
    }
}

void FollowWaits(LineTrace& trace, Link& link) {
    if (!trace.IsOpen()) {
        return;
    }
    QObject::connect(&link, &Link::WaitOver, &link,
                     [&trace](WaitEnd how) { trace.WaitEnded(how); });
    QObject::connect(&link, &Link::ReplyJudged, &link, [&trace](const QString& request, bool good) {
        trace.ReplyJudged(request, good);
    });
}

}  // namespace velmora
