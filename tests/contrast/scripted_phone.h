#pragma once

#include <QList>
#include <QMap>
#include <deque>

#include "link/bytes.h"
#include "support/fake_com.h"

namespace velmora::test {

// The far end of the contrast tests: a phone in service mode that confirms live contrast
// commands, serves block 5007 to a read and takes block writes, unless told otherwise
// for a given request code. Construct it after the Link, so that it sees a received
// frame after the Link has taken it.
class ScriptedPhone {
public:
    explicit ScriptedPhone(FakeCom& com);

    // Frames sent in answer to one request. The first goes out when the request comes;
    // each further one only once the program has taken the one before (a phone that
    // says "still writing" and later gives its answer). No frames: silence.
    using Burst = QList<ByteString>;

    // The next answers to requests whose code (the command byte) is code, one burst per
    // request; once they are used up, the phone answers as usual again.
    void Queue(std::uint8_t code, std::initializer_list<Burst> bursts);
    // From now on every request with this code gets this burst.
    void Always(std::uint8_t code, const Burst& burst);

    // The usual answer to a block request: its code echoed.
    static ByteString Echo(std::uint8_t code);
    // "Still writing".
    static ByteString Busy();

    // Block 5007 as a read gets it.
    ByteString block;
    std::uint8_t attr = 0;

    // The values of the live commands, in order.
    QList<int> liveValues;
    // Each block as it stood when a commit came: its announced length and the chunks
    // written since the announcement, laid out at their offsets.
    QList<ByteString> committed;
    // How many "still writing" frames the program has taken into its reply.
    int busyTaken = 0;

private:
    void OnOutput(const ByteString& request);
    void OnTaken();
    Burst UsualAnswer(const ByteString& request);

    FakeCom& m_com;
    QMap<std::uint8_t, std::deque<Burst>> m_queued;
    QMap<std::uint8_t, Burst> m_always;
    Burst m_rest;  // frames still to come of the burst being sent
    bool m_lastWasBusy = false;
    ByteString m_writing;
};

}  // namespace velmora::test
