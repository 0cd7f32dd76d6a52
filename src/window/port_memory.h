#pragma once

#include <QString>
#include <utility>

namespace velmora {

// The port the user chose last, kept between runs in an INI file in the user's configuration
// folder. Whatever the file holds or however it fails, the window still opens: a file that is
// missing, unreadable, not a plain file (a named pipe would hold the start until a writer
// came) or hand-edited into something that names no port gives no port, and a file that
// cannot be written keeps nothing.
class PortMemory final {
public:
    // The file in the user's configuration folder: Velmora/velmora.conf under
    // $XDG_CONFIG_HOME (~/.config) on Linux.
    static QString DefaultFile();

    explicit PortMemory(QString file = DefaultFile()) : m_file(std::move(file)) {}

    // The chooser's entry kept last ("COM2", "/dev/ttyUSB0"), or empty.
    QString Recall() const;

    // Keeps entry for the next start.
    void Remember(const QString& entry) const;

    const QString& File() const { return m_file; }

private:
    QString m_file;
};

// The chooser's entry kept in memory when its port is present now, or empty.
QString RememberedPresentPort(const PortMemory& memory);

}  // namespace velmora
