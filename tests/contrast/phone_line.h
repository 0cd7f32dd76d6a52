#pragma once

#include <QCoreApplication>
#include <functional>

#include "link/link.h"
#include "scripted_phone.h"
#include "support/fake_com.h"
#include "support/fake_view.h"
#include "support/manual_timer.h"

namespace velmora::test {

inline ByteString Hex(const char* hex) {
    return BytesFromHex(QString::fromLatin1(hex));
}

// Runs work from the event loop, behind the events already queued: inside the wait that
// is pumping by then.
inline void Later(std::function<void()> work) {
    QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

// An open line to the scripted phone. The timer fires as soon as the queued events are
// handled, so a silent phone costs no real time.
struct PhoneLine {
    // Work a test queued with Later() and that never ran goes with the test.
    ~PhoneLine() { QCoreApplication::removePostedEvents(qApp); }

    PhoneLine() {
        timer.SetAutoFire(true);
        com.Settings(QStringLiteral("115200,n,8,1"));
        com.PortOpen(true);
    }

    FakeCom com;
    ManualTimer timer;
    Link link{com, timer};
    ScriptedPhone phone{com};
    FakeView view;
};

}  // namespace velmora::test
