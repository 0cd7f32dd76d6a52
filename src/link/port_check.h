#pragma once

#include <QString>

namespace velmora {

// What a port's path names, found out before the serial port opens it. Nothing on the device
// is changed meanwhile: a terminal is opened without blocking and without becoming the
// controlling terminal, its settings are only read, and anything that is not a character
// device is not opened at all (a FIFO would wait for a writer).
enum class PortKind {
    Terminal,     // a terminal device that nobody holds exclusively: the serial port may open it
    Unknown,      // missing, no permission, or a failure the opening proper will name
    NotSerial,    // a folder, a file, a FIFO, a socket, a block device, a device without a line
    NameTooLong,  // the path is longer than the system takes
    InUse,        // another program holds the terminal exclusively, or its lock file
};

// Looks at the device and, for a terminal, keeps it open until destroyed: the serial port's
// own opening then never is the device's first, so a real line is not dropped and raised
// again between the look and the opening.
class PortLook final {
public:
    explicit PortLook(const QString& device);
    ~PortLook();

    PortLook(const PortLook&) = delete;
    PortLook& operator=(const PortLook&) = delete;

    PortKind Kind() const { return m_kind; }
    // For NotSerial, what the path is instead ("a folder"), as the user is told.
    QString What() const { return m_what; }
    // For NameTooLong and InUse, the system's words for it.
    QString Reason() const { return m_reason; }

    // When the serial port closes it puts back the line settings it found at its opening. On
    // a pseudo-terminal, give it the session's speed before the opening, so the line keeps it
    // after the close: the far end judges bytes by the speed it sees when it reads them,
    // which may be after the program wrote its last request and closed the port. Set while
    // the terminal is held exclusively, and only on a terminal nobody else held (Kind() is
    // Terminal). A real serial line has sent its bytes before the close: it is left alone.
    void PresetSpeed(qint32 baud);

private:
    PortKind m_kind = PortKind::Unknown;
    QString m_what;
    QString m_reason;
    int m_fd = -1;
    bool m_pseudoTerminal = false;
};

// The message for a port that another program holds; reason as the system gives it.
QString InUseText(const QString& port, const QString& reason);

// The message for a look that says the port cannot be opened; empty for Terminal and Unknown.
QString PortLookProblem(const PortLook& look, const QString& port);

}  // namespace velmora
