/*
 * Turns the end of a command into what a shell or script sees: an exit code, a bare value or one
 * line of JSON. ExitForStart maps the end of the service start to a code, using what AccessOfPort
 * found to tell a refused port from other failures to open it. ResultJson and FailureJson write
 * the block through the same helper, so its keys and formats are alike in success and failure.
 */
#include "console/outcome.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "link/port_names.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace velmora {

PortAccess AccessOfPort(const QString& portEntry) {
#ifdef Q_OS_UNIX
    const QByteArray device = PortDevice(portEntry).toLocal8Bit();
    // F_OK asks only whether the path can be reached, so a link to nothing counts as Missing too.
    if (::access(device.constData(), F_OK) != 0) {
        return PortAccess::Missing;
    }
    // Only a device can be refused for want of permission: a folder or a file given as the
    // port is no serial port, whatever its permissions.
    struct stat st {};
    const bool deviceNode = ::stat(device.constData(), &st) == 0 && S_ISCHR(st.st_mode);
    // errno is read only after access has failed and before another call can change it. A failure
    // for another reason than EACCES is not reported as Denied.
    if (deviceNode && ::access(device.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        return PortAccess::Denied;
    }
#else
    Q_UNUSED(portEntry);
#endif
    return PortAccess::Allowed;
}

int ExitForStart(const StartFacts& facts) {
    switch (facts.end) {
        case StartEnd::Ready:
            return kExitOk;
        // With waitRanOut set and interrupted not, the code is 69; with both set the signal wins
        // and it is 130; with neither it is 130 as well.
        case StartEnd::Stopped:
            // Stopped for the signal, or because --wait ran out with no boot ROM answering.
            return facts.interrupted || !facts.waitRanOut ? kExitInterrupted : kExitNoPhone;
        case StartEnd::Ending:
            return kExitInterrupted;
        case StartEnd::NoInfo:
        case StartEnd::NotConfirmed:
            return kExitProtocol;
        case StartEnd::OpenFailed:
            // Missing and Allowed both end as 74: only a refusal for want of permission has a code
            // of its own.
            return facts.access == PortAccess::Denied ? kExitPermission : kExitPort;
        case StartEnd::LineLost:
            return kExitPort;
    }
    return kExitProtocol;
}

QByteArray ResultLine(const RunReport& report) {
    return QByteArray::number(ContrastOf(report.block)) + '\n';
}

namespace {

void PutBlock(QJsonObject& o, const BlockRecord& block) {
    o[QStringLiteral("contrast")] = ContrastOf(block);
    o[QStringLiteral("block")] = block.Number;
    o[QStringLiteral("attr")] = HexBytes(OneByte(block.Attr));
    o[QStringLiteral("data")] = HexBytes(block.Data);
}

// One line; the object's keys come in alphabetical order.
QByteArray Line(const QJsonObject& o) {
    // Compact JSON holds no line break of its own, so the one added here ends the record and a
    // reader can take the output line by line.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace

QByteArray ResultJson(const RunReport& report) {
    QJsonObject o;
    o[QStringLiteral("port")] = report.port;
    PutBlock(o, report.block);
    o[QStringLiteral("written")] = report.written;
    o[QStringLiteral("verified")] = report.verified;
    return Line(o);
}

QByteArray FailureJson(const FailureReport& report) {
    QJsonObject o;
    o[QStringLiteral("port")] = report.port;
    // Without a block its four keys are left out, not set to null or zero, so a script must test
    // for them before reading.
    if (report.block) {
        PutBlock(o, *report.block);
    }
    o[QStringLiteral("written")] = report.written;
    o[QStringLiteral("verified")] = report.verified;
    o[QStringLiteral("exit")] = report.exitCode;
    o[QStringLiteral("meaning")] = QString::fromLatin1(ExitMeaning(report.exitCode));
    o[QStringLiteral("error")] = report.error;
    return Line(o);
}

}  // namespace velmora
