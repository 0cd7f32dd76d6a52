#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace velmora::bench {

// The phone's options for a timed run: every byte paced at the line speed, its trace to
// tracePath, its blocks kept in storePath.
QStringList PacedOptions(const QString& tracePath, const QString& storePath);

// The virtual phone as a child process, on a pseudo-terminal of its own.
class PhoneProcess {
public:
    PhoneProcess() = default;
    ~PhoneProcess();
    PhoneProcess(const PhoneProcess&) = delete;
    PhoneProcess& operator=(const PhoneProcess&) = delete;

    // Starts the phone with these options and reads the device it prints. False with a
    // reason when it does not start or prints nothing in time.
    bool Start(const QString& program, const QStringList& options, QString& error);

    // The device to open as the serial port.
    QString Device() const { return m_device; }

    // Ends the phone (SIGTERM) and waits for it, so that its trace is complete.
    void Stop();

private:
    QProcess m_process;
    QString m_device;
};

}  // namespace velmora::bench
