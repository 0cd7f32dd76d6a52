#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <random>

#include "misbehaviour.h"
#include "phone_core.h"
#include "pty_line.h"
#include "trace.h"

namespace velmora::phone {

// What the command line asks of the phone.
struct PhoneSettings {
    QString linkPath;   // a symbolic link to the device, made at start and removed at the end
    QString tracePath;  // the trace file; none without it
    QString storePath;  // the parameter blocks: read at start, saved on every commit and at the end
    bool exitOnQuit = false;
    bool quiet = false;   // nothing on stderr but errors
    bool window = false;  // shown in a window, switched off until its power button is pressed
    Misbehaviour misbehaviour;
};

// The phone on its line: the phone's logic on a pseudo-terminal, with its trace, its store
// file and its report of what happens on stderr.
class VirtualPhone : public QObject {
    Q_OBJECT

public:
    explicit VirtualPhone(PhoneSettings settings, QObject* parent = nullptr);
    ~VirtualPhone() override;

    // Reads the store, opens the trace and the line. False with a reason on failure.
    bool Start(QString& error);
    // Saves the store and removes the link.
    void Stop();

    // The path to give the program: the link when one was asked for, else the device.
    QString DevicePath() const;
    QString SlavePath() const { return m_line.SlavePath(); }

    // Switches the phone off and on again.
    void PowerCycle();
    // The power button: switches the phone on when it is off, and off when it is on.
    void PressPower();

    PhoneCore& Core() { return *m_core; }
    PtyLine& Line() { return m_line; }

signals:
    // The quit request came, everything due has gone out, and the phone is to end now.
    void Finished();

private:
    void OnSend(const ByteString& bytes, int delay_ms);
    void OnReceived(const ByteString& bytes, int baud, qint64 at_ns);
    void OnSent(const ByteString& bytes, int baud, qint64 at_ns);
    void OnUnderstood(const QString& name, const QString& details);
    void OnNoted(const QString& text);
    void OnQuit();
    void SaveStore();
    void Tell(const QString& text) const;

    PhoneSettings m_settings;
    PtyLine m_line;
    Trace m_trace;
    std::unique_ptr<PhoneCore> m_core;
    std::mt19937 m_noise;
    bool m_finishing = false;
    bool m_stopped = false;
};

}  // namespace velmora::phone
