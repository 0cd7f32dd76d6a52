#pragma once

#include <QElapsedTimer>
#include <QString>

#include "link/bytes.h"
#include "link/link.h"
#include "link/output_file.h"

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
// timing. A write that fails (a full disk) never stops the session: the trace stops there,
// Failed() holds and Error() says so, for the program to tell at its end.
class LineTrace {
public:
    explicit LineTrace(FileCalls& calls = FileCalls::System());
    ~LineTrace();
    LineTrace(const LineTrace&) = delete;
    LineTrace& operator=(const LineTrace&) = delete;

    // Creates (or empties) FILE and writes the first line out at once, so that a disk with
    // no room is found before the line is opened. False when that fails; Error() then says
    // why and what to do.
    bool Open(const QString& path, const QString& program);
    QString Error() const { return m_error; }
    bool IsOpen() const { return m_file.IsOpen(); }
    // A write of the trace failed after it was opened: the file holds only the trace's start.
    bool Failed() const { return m_opened && m_file.Failed(); }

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

    // Writes out the rest, syncs the file to the disk and closes it. False when any write
    // of the trace failed (Error() says so); true when none was open.
    bool Finish();

private:
    void Line(const QString& event);
    bool NoteFailure();

    QElapsedTimer m_clock;
    QString m_path;
    OutputFile m_file;
    bool m_opened = false;
    QByteArray m_buffer;
    QString m_error;
};

// "reply", "timed-out", "line-lost", "ending".
QString WaitEndName(WaitEnd how);

// Records how each wait of link ends and how each reply is judged, while both exist.
void FollowWaits(LineTrace& trace, Link& link);

}  // namespace velmora
