#include "support/pty_peer.h"

// Windows has no pseudo-terminals: the peer never opens, and the tests that play the
// phone on one are built for Linux only. The scripted phone still links against it.

namespace velmora::test {

PtyPeer::PtyPeer(QObject* parent) : QObject(parent) {}
PtyPeer::~PtyPeer() = default;

void PtyPeer::Write(const ByteString&) {}

ByteString PtyPeer::Take() {
    ByteString taken;
    taken.swap(m_received);
    return taken;
}

bool PtyPeer::WaitForBytes(qsizetype, int) {
    return false;
}

int PtyPeer::SlaveBaud() const {
    return 0;
}

int PtyPeer::SlaveStopBits() const {
    return 0;
}

void PtyPeer::CloseMaster() {}

int PtyPeer::TakeOverReading() {
    return -1;
}

void PtyPeer::OnReadable() {}

}  // namespace velmora::test
