#pragma once

#include <QString>

#include "link/bytes.h"

namespace velmora::phone {

// The phone's trace: one event a line, written whole and at once, so a reader can follow
// it while the phone runs. Times are CLOCK_MONOTONIC nanoseconds.
//
//   <ns> rx <baud> <hex bytes>    bytes from the program, at the speed its port is set to
//   <ns> tx <baud> <hex bytes>    bytes to the program
//   <ns> req <Name> [key=value ...]  a request the phone understood
//   <ns> note <text>              anything else: garbage, refusals, changes of mode
class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Starts a new trace file; without one every event is dropped.
    bool Open(const QString& path, QString& error);
    bool IsOpen() const { return m_fd >= 0; }

    void Bytes(qint64 ns, bool fromProgram, int baud, const ByteString& bytes);
    void Request(qint64 ns, const QString& name, const QString& details);
    void Note(qint64 ns, const QString& text);

private:
    void Line(qint64 ns, const QString& rest);

    int m_fd = -1;
};

}  // namespace velmora::phone
