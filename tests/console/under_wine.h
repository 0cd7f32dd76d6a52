#pragma once

#include <QString>
#include <optional>

namespace velmora::cli {

// The Windows build of the program, run under Wine in place of the Linux one: set by
// VELMORA_WINE_RUN (the runner ./scripts/windows writes, build-windows/wine-run) and
// VELMORA_WINE_PROGRAM (its velmora.exe), with WINEPREFIX naming the prefix the runner uses.
// The commands' tests then judge the Windows program against the same phone.
struct WineProgram {
    QString runner;
    QString program;
    QString dosDevices;  // the prefix's folder of drive and port links
};

// Nothing when the tests run the Linux program.
std::optional<WineProgram> WineProgramFromEnvironment();

// A Linux file's path as a Windows program names it: Wine shows the root folder as drive Z:.
QString WindowsPathOf(const QString& path);

// A COM port of the Wine prefix linked to a device (the phone's pseudo-terminal), the first
// free one from COM10 on, so that tests side by side each have their own; removed again
// when it goes.
class WineComLink {
public:
    WineComLink(const QString& dosDevices, const QString& device);
    ~WineComLink();
    WineComLink(const WineComLink&) = delete;
    WineComLink& operator=(const WineComLink&) = delete;

    // "COM12"; empty when no port was free.
    QString Name() const { return m_name; }

private:
    QString m_link;
    QString m_name;
};

// Output as the Linux program writes it: Windows ends the lines it writes to a console or
// a pipe with CR LF.
QString WithLinuxLineEnds(QString text);

}  // namespace velmora::cli
