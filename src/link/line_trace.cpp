/*
 * Turns events on the line into timed text lines, gathers them in memory and writes them to a file
 * in large pieces. Each event method only words its event and passes it to Line, which stamps it
 * and adds it to the buffer; Flush hands the buffer to the file. Open must succeed first, since
 * events that come while no file is open are dropped. After each write and after the close,
 * NoteFailure turns a failure of the file into the error text.
 */
#include "link/line_trace.h"

#include <QCoreApplication>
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

LineTrace::LineTrace(FileCalls& calls) : m_file(calls) {
    m_clock.start();
}

// The result of Finish is lost here, so a caller that must report a failed trace calls Finish
// itself first.
LineTrace::~LineTrace() {
    Finish();
}

bool LineTrace::Open(const QString& path, const QString& program) {
    m_path = path;
    if (!m_file.Open(path)) {
        m_error = QCoreApplication::translate("LineTrace",
                                              "The trace file %1 cannot be written: %2. Give a "
                                              "path in a folder you can write to.")
                      .arg(path, m_file.Error());
        return false;
    }
    // Times count from the opening of the file, not from the construction of the object.
    m_clock.restart();
    Line(QStringLiteral("trace %1 %2")
             .arg(program, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)));
    // Set before the flush because Failed() holds only for an opened trace; otherwise a failure of
    // this first write would go unseen.
    m_opened = true;
    Flush();
    if (Failed()) {
        // From here the failure counts as one of opening: Failed() no longer holds, and the text
        // below replaces the one NoteFailure set during the flush.
        m_opened = false;
        m_file.Discard();
        m_error = QCoreApplication::translate("LineTrace",
                                              "The trace file %1 cannot be written: %2. Free "
                                              "some space or give a path on another disk.")
                      .arg(path, m_file.Error());
        return false;
    }
    return true;
}

void LineTrace::PortOpened(const QString& port, const QString& settings) {
    Line(QStringLiteral("open %1 %2").arg(port, settings));
}

void LineTrace::PortOpenFailed(const QString& port, const QString& settings,
                               const QString& reason) {
    // Giving all the values to one arg call fills them in a single pass, so a "%1" inside the
    // reason stays as it is.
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
    if (m_buffer.isEmpty() || !m_file.IsOpen()) {
        return;
    }
    m_file.Write(m_buffer);
    // Emptied even when the write failed, so that a full disk cannot make the buffer grow or the
    // same lines be written twice.
    m_buffer.clear();
    NoteFailure();
}

// The flush comes first because it needs the open file, and the failure is looked for last so that
// one from closing counts too. With the file already closed, both steps are skipped, so the
// destructor can follow an earlier call.
bool LineTrace::Finish() {
    Flush();
    if (m_file.IsOpen()) {
        m_file.Close();
    }
    return !NoteFailure();
}

bool LineTrace::NoteFailure() {
    // Only the first failure is worded; later calls keep that text.
    if (Failed() && m_error.isEmpty()) {
        m_error = QCoreApplication::translate("LineTrace",
                                              "The trace file %1 could not be written to the "
                                              "end: %2. It holds only the start of the trace; "
                                              "free some space and run the command again for a "
                                              "whole trace.")
                      .arg(m_path, m_file.Error());
    }
    return Failed();
}

void LineTrace::Line(const QString& event) {
    if (!m_file.IsOpen()) {
        return;
    }
    // Line breaks inside an event (the texts of messages) would split it in two.
    QString text = event;
    // The pair goes first, or its "\r" would be left behind: "a\r\nb" becomes "a / b", while
    // "a\nb" becomes "a b".
    text.replace(QLatin1String("\r\n"), QLatin1String(" / ")).replace(QLatin1Char('\n'), ' ');
    // 412000 ns is written as "0.412".
    m_buffer += QByteArray::number(double(m_clock.nsecsElapsed()) / kNsPerMs, 'f', 3);
    m_buffer += ' ';
    m_buffer += text.toUtf8();
    m_buffer += '\n';
    if (m_buffer.size() >= kFlushBytes) {
        Flush();
    }
}

// Call this after the trace is opened: with no open file nothing is connected, and opening it
// later does not change that. The handlers hold a reference to trace and are disconnected only
// when link is destroyed, so trace must outlive the last signal of link.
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
