#pragma once

#include <QCoreApplication>
#include <functional>

#include "link/link.h"
#include "support/await.h"
#include "support/fake_com.h"
#include "support/fake_view.h"
#include "support/hex.h"
#include "support/manual_timer.h"
#include "support/scripted_phone.h"

namespace velmora::test {

// Runs fn from the event loop, behind the events already queued: inside the wait that is
// going on by then.
inline void Post(std::function<void()> fn) {
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

// A fake port with the scripted phone on its far end, a timer that fires as soon as
// nothing else is pending (a silent phone costs no real time), and the window as plain
// fields.
struct PhoneLine {
    PhoneLine() { timer.SetAutoFire(true); }
    // Work a test posted and that never ran goes with the test.
    ~PhoneLine() { QCoreApplication::removePostedEvents(qApp); }

    // Opens the port as the session would have it by then.
    void Open(const char* settings = "115200,n,8,1") {
        com.CommPort(QStringLiteral("COM1"));
        com.Settings(QString::fromLatin1(settings));
        com.PortOpen(true);
        com.ClearLog();
    }

    // Opens the port at the fast speed to a phone that runs its loader.
    void OpenInServiceMode() {
        Open();
        phone.InServiceMode();
    }

    // What happened on the port, one line each: "open COM1 57600,n,8,1", "close", and each
    // write named as the phone took it ("probe", "info", "chunk 0 30", ...).
    QStringList Trace() const {
        QStringList out;
        const QList<Heard>& heard = phone.Log();
        qsizetype write = 0;
        qsizetype h = 0;
        for (const QString& line : com.Log()) {
            if (!line.startsWith(QLatin1String("write "))) {
                out << line;
                continue;
            }
            const QByteArray bytes = com.Writes().value(write++);
            if (h < heard.size() && heard.at(h).bytes == bytes) {
                out << heard.at(h++).name;
            } else {
                out << QStringLiteral("unheard %1").arg(HexText(bytes));
            }
        }
        return out;
    }

    // The writes alone, named as the phone took them.
    QStringList Names() const { return phone.Names(); }

    // Starts a clean record of the line and of what the user was shown.
    void Forget() {
        com.ClearLog();
        phone.ClearLog();
        view.messages.clear();
        view.statusHistory.clear();
        view.texts.clear();
    }

    FakeCom com;
    ManualTimer timer;
    Link link{com, timer};
    ScriptedPhone phone{com, timer};
    FakeView view;
};

// The time from each request heard to the next one.
inline QList<qint64> Gaps(const QList<Heard>& heard) {
    QList<qint64> out;
    for (qsizetype i = 1; i < heard.size(); ++i) {
        out << heard.at(i).atMs - heard.at(i - 1).atMs;
    }
    return out;
}

// A list of texts from literals.
inline QStringList Strings(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* s : items) {
        out << QString::fromUtf8(s);
    }
    return out;
}

// The same text n times.
inline QStringList Times(int n, const char* text) {
    return QStringList(n, QString::fromUtf8(text));
}

}  // namespace velmora::test
