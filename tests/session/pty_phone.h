#pragma once

#include <QList>

#include "link/bytes.h"
#include "support/pty_peer.h"

namespace velmora::test {

// A phone on the far end of a pseudo-terminal, for the runs over a real serial control:
// its boot ROM answers the first probe, takes the upload when it matches the loader, and
// then its loader serves the framed requests of a session on a store holding block 5007.
class PtyPhone {
public:
    PtyPhone(PtyPeer& peer, const ByteString& loader);

    ByteString block;
    std::uint8_t attr = 0x21;

    // What the phone saw: the line speed when each request came, the live values, and
    // whether the loader was taken and the quit request came.
    QList<int> speedAt;
    QList<int> contrastValues;
    bool loaderTaken = false;
    bool quitSeen = false;

private:
    void OnBytes(const ByteString& bytes);
    void Serve(const ByteString& frame);

    enum class Stage { BootRom, Upload, Loader };

    PtyPeer& m_peer;
    ByteString m_loader;
    ByteString m_pending;
    Stage m_stage = Stage::BootRom;
};

}  // namespace velmora::test
