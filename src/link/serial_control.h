#pragma once

#include <QObject>
#include <QString>

#include "link/bytes.h"

namespace velmora {

// Kinds of communication event.
enum class CommEventKind : std::int16_t {
    None = 0,
    Receive = 2,  // bytes have arrived
};

// The serial control of the window: the port to the phone. Everything the session does on
// the line goes through these operations, so tests can put a scripted far end in place of
// a real port.
class SerialControl : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The port to open next: "COM1" to "COM4", or any device path. Set while closed.
    virtual void CommPort(const QString& name) = 0;
    virtual QString CommPort() const = 0;

    // "baud,parity,data,stop", such as "57600,N,8,1"; parity n or N means none. Takes
    // effect at the next opening. False for a text it cannot read.
    virtual bool Settings(const QString& settings) = 0;
    virtual QString Settings() const = 0;

    // True opens the port with the current CommPort and Settings; False closes it, after
    // every byte written so far has gone out. Opening returns false when the port cannot
    // be opened; OpenError() then says why.
    virtual bool PortOpen(bool open) = 0;
    virtual bool PortOpen() const = 0;

    // What went wrong at the last failed opening, and what the user can do about it.
    virtual QString OpenError() const = 0;

    // 0 discards every waiting byte.
    virtual void InBufferCount(int count) = 0;
    virtual int InBufferCount() const = 0;

    // 0: Input takes every waiting byte; n: at most n.
    virtual void InputLen(int count) = 0;

    // 1: arriving bytes raise OnComm with CommEvent 2, including bytes that were already
    // waiting when it was set; 0: no receive events. Bytes are kept either way.
    virtual void RThreshold(int threshold) = 0;
    virtual int RThreshold() const = 0;

    // Sends the bytes in order, unchanged, as one write.
    virtual void Output(const ByteString& bytes) = 0;

    // Removes and returns the waiting bytes, as InputLen says; empty when none wait.
    virtual ByteString Input() = 0;

    // The kind of the event being handled.
    virtual CommEventKind CommEvent() const = 0;

    // Set once the open port has failed under the program (the device went away); the
    // port is then closed. Cleared by the next successful opening.
    virtual bool Lost() const = 0;
    virtual QString LostReason() const = 0;
    // The port was lost because another program that has it open as well read the phone's
    // answers away, not because the device went away.
    virtual bool LostToAnotherReader() const = 0;

signals:
    // A communication event; CommEvent() tells its kind. Raised from the event loop.
    void OnComm();

    // The open port failed (cable pulled, device gone). Raised once per opening.
    void PortLost(const QString& reason);
};

}  // namespace velmora
