#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include "link/bytes.h"
#include "link/link.h"

namespace velmora {

// A trace of the line for someone finding out why a phone will not answer: one event a
// line, each starting with the milliseconds since the trace began (three decimals):
//
//   0.000 trace Velmora 1.0 2026-11-01T09:30:00.000Z     the program and the wall-clock start
//   0.412 open /dev/ttyUSB0 57600,n,8,1                  the port opened, with its settings
//   0.420 open-failed COM1 57600,n,8,1 The port ...      an opening that failed, and why
//   0.431 req Probe                                      a request, named from its bytes
//   0.433 tx 55                                          bytes handed to the port
//   100.9 rx A0                                          bytes taken from the port
//   ...   req BlockDataQuery block=5007 offset=30 count=15
//   ...   wait reply | timed-out | line-lost | ending    how a wait for a reply ended
//   ...   reply BlockDataQuery good | bad <why>          how the reply was judged
//   ...   lost <reason>                                  the port failed under the program
//   ...   close /dev/ttyUSB0                             the port closed
//   ...   note <text>                                    anything else
//
// Lines are kept in memory and written out by Flush (at the end, on a failure, on a
// signal) or when kFlushBytes have gathered, so tracing adds no file writes to the line's
// timing. Writing is best effort: a file that fails after opening loses the rest silently,
// since the trace must never stop the session.
class LineTrace {
public:
    LineTrace();
    ~LineTrace();
    LineTrace(const LineTrace&) = delete;
    LineTrace& operator=(const LineTrace&) = delete;

    // Creates (or empties) FILE and writes the first line. False when it cannot be
    // created; Error() then says why and what to do.
    bool Open(const QString& path, const QString& program);
    QString Error() const { return m_error; }
    bool IsOpen() const { return m_file.isOpen(); }

    void PortOpened(const QString& port, const QString& settings);
    void PortOpenFailed(const QString& port, const QString& settings, const QString& reason);
    void PortClosed(const QString& port);
    void PortLost(const QString& reason);
    void Sent(const ByteString& bytes);
    void Received(const ByteString& bytes);

    // A write named from its bytes, how a wait ended, and how a reply was judged.
    void Request(const QString& name);
    void WaitEnded(WaitEnd how);
    void ReplyJudged(const QString& name, bool good, const QString& why = {});
    void Note(const QString& text);

    // Writes out every line kept so far.
    void Flush();

private:
    void Line(const QString& event);

    QElapsedTimer m_clock;
    QFile m_file;
    QByteArray m_buffer;
    QString m_error;
};

// "reply", "timed-out", "line-lost", "ending".
QString WaitEndName(WaitEnd how);

// Records how each wait of link ends and how each reply is judged, while both exist.
void FollowWaits(LineTrace& trace, Link& link);

}  // namespace velmora
