#include "under_wine.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

namespace velmora::cli {

namespace {

// Wine's own links (com1 to com4 to /dev/ttyS0 and on) are left alone; a test takes one
// from here up. Windows numbers COM ports up to 255.
constexpr int kFirstTestPort = 10;
constexpr int kLastPort = 255;

}  // namespace

std::optional<WineProgram> WineProgramFromEnvironment() {
    const QString runner = qEnvironmentVariable("VELMORA_WINE_RUN");
    const QString program = qEnvironmentVariable("VELMORA_WINE_PROGRAM");
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (runner.isEmpty() || program.isEmpty() || prefix.isEmpty()) {
        return std::nullopt;
    }
    return WineProgram{runner, program, QDir(prefix).filePath(QStringLiteral("dosdevices"))};
}

QString WindowsPathOf(const QString& path) {
    return QStringLiteral("Z:") + QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

WineComLink::WineComLink(const QString& dosDevices, const QString& device) {
    const QByteArray target = QFile::encodeName(device);
    for (int number = kFirstTestPort; number <= kLastPort; ++number) {
        const QString link = QDir(dosDevices).filePath(QStringLiteral("com%1").arg(number));
        // symlink() fails on a name that is taken: two tests never get the same port.
        if (::symlink(target.constData(), QFile::encodeName(link).constData()) == 0) {
            m_link = link;
            m_name = QStringLiteral("COM%1").arg(number);
            return;
        }
        if (errno != EEXIST) {
            return;
        }
    }
}

WineComLink::~WineComLink() {
    if (!m_link.isEmpty()) {
        ::unlink(QFile::encodeName(m_link).constData());
    }
}

QString WithLinuxLineEnds(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace velmora::cli
