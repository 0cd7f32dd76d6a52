#include "link/win_com.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>

#include "link/port_check.h"
#include "link/port_names.h"
#include "link/system_text.h"

namespace velmora {

namespace {

// Bytes written before a close must reach the line first: the quit request is written
// and the port closed at once. A stuck adapter gets this long before the close goes on.
constexpr int kDrainTimeoutMs = 2000;

// The driver's queues, as Windows' own serial drivers size them.
constexpr DWORD kDriverQueue = 4096;

QString Describe(const QString& entry) {
    const QString device = PortDevice(entry);
    return device == entry ? entry : QStringLiteral("%1 (%2)").arg(entry, device);
}

QString SystemText(DWORD error) {
    return SystemClause(qt_error_string(static_cast<int>(error)));
}

BYTE ParityCode(Parity parity) {
    switch (parity) {
        case Parity::Even:
            return EVENPARITY;
        case Parity::Odd:
            return ODDPARITY;
        case Parity::None:
            break;
    }
    return NOPARITY;
}

}  // namespace

QString Win32PortPath(const QString& device) {
    const QString prefix = QStringLiteral("\\\\.\\");
    return device.startsWith(prefix) ? device : prefix + device;
}

Com::Com(QObject* parent) : SerialControl(parent) {
    // Manual-reset events, as overlapped I/O wants them: each start of an operation
    // clears its event, its end sets it.
    m_wait.overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_fetch.overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_write.overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_waitDone.setHandle(m_wait.overlapped.hEvent);
    m_writeDone.setHandle(m_write.overlapped.hEvent);
    m_waitDone.setEnabled(false);
    m_writeDone.setEnabled(false);
    connect(&m_waitDone, &QWinEventNotifier::activated, this, &Com::OnWaitDone);
    connect(&m_writeDone, &QWinEventNotifier::activated, this, &Com::OnWriteDone);
}

Com::~Com() {
    if (PortOpen()) {
        Close();
    }
    m_waitDone.setEnabled(false);
    m_writeDone.setEnabled(false);
    ::CloseHandle(m_wait.overlapped.hEvent);
    ::CloseHandle(m_fetch.overlapped.hEvent);
    ::CloseHandle(m_write.overlapped.hEvent);
}

bool Com::Settings(const QString& settings) {
    LineSettings parsed;
    if (!ParseLineSettings(settings, parsed)) {
        return false;
    }
    m_settings = parsed;
    m_settingsText = settings;
    return true;
}

bool Com::PortOpen(bool open) {
    if (!open) {
        if (PortOpen()) {
            Close();
        }
        return true;
    }
    if (PortOpen()) {
        return true;
    }
    m_openError.clear();
    const std::wstring path = Win32PortPath(PortDevice(m_portName)).toStdWString();
    // No sharing: a port is one program's at a time.
    m_handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE) {
        m_openError = DescribeOpenFailure(::GetLastError());
        return false;
    }
    if (!Configure()) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        m_openError = DescribeOpenFailure(error);
        return false;
    }
    // A reopened port may still hand out bytes from before the close.
    ::PurgeComm(m_handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
    m_input.clear();
    m_outQueue.clear();
    m_lost = false;
    m_lostReason.clear();
    m_waitDone.setEnabled(true);
    m_writeDone.setEnabled(true);
    StartWait();
    return PortOpen();
}

bool Com::Configure() {
    ::SetupComm(m_handle, kDriverQueue, kDriverQueue);
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!::GetCommState(m_handle, &dcb)) {
        return false;
    }
    dcb.BaudRate = static_cast<DWORD>(m_settings.baud);
    dcb.ByteSize = static_cast<BYTE>(m_settings.dataBits);
    dcb.Parity = ParityCode(m_settings.parity);
    dcb.StopBits = m_settings.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = m_settings.parity == Parity::None ? FALSE : TRUE;
    // No flow control; DTR and RTS raised, as an opening on Linux leaves them: some cables
    // take their power from those lines.
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!::SetCommState(m_handle, &dcb)) {
        return false;
    }
    // No time-outs at all: a read ends when it has the bytes it asked for (the wait for the
    // line asks for one; the bytes that came with it are then read in one go), a write when
    // the driver has taken every byte.
    COMMTIMEOUTS timeouts{};
    return ::SetCommTimeouts(m_handle, &timeouts) != FALSE;
}

// Starts a read of the next byte that comes; its end comes to OnWaitDone through the
// event loop. (A read of one byte, not a wait for a communication event: Wine's event wait
// ends at once on a pseudo-terminal, which has no modem lines.)
void Com::StartWait() {
    if (!PortOpen() || m_wait.pending) {
        return;
    }
    m_wait.bytes.resize(1);
    if (!::ReadFile(m_handle, m_wait.bytes.data(), 1, nullptr, &m_wait.overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING) {
        PortFailed(::GetLastError());
        return;
    }
    // Ended at once or later: either way the event is set and the notifier reports it.
    m_wait.pending = true;
}

// Takes the bytes the driver holds now. They are there already, so the read ends at once
// and waiting for its end does not hold the event loop.
bool Com::FetchInput() {
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(m_handle, &errors, &status)) {
        PortFailed(::GetLastError());
        return false;
    }
    if (status.cbInQue == 0) {
        return true;
    }
    m_fetch.bytes.resize(static_cast<qsizetype>(status.cbInQue));
    DWORD done = 0;
    if ((!::ReadFile(m_handle, m_fetch.bytes.data(), status.cbInQue, nullptr,
                     &m_fetch.overlapped) &&
         ::GetLastError() != ERROR_IO_PENDING) ||
        !::GetOverlappedResult(m_handle, &m_fetch.overlapped, &done, TRUE)) {
        PortFailed(::GetLastError());
        return false;
    }
    m_input.append(m_fetch.bytes.constData(), static_cast<qsizetype>(done));
    return true;
}

bool Com::FinishTransfer(Transfer& transfer, DWORD& done, DWORD& error, bool wait) {
    done = 0;
    error = ERROR_SUCCESS;
    if (!::GetOverlappedResult(m_handle, &transfer.overlapped, &done, wait ? TRUE : FALSE)) {
        error = ::GetLastError();
        if (error == ERROR_IO_INCOMPLETE) {
            return false;  // still under way
        }
    }
    transfer.pending = false;
    // The notifier fires for as long as the event is set: ended and taken, the operation
    // clears it, and the next one sets it again when it ends.
    ::ResetEvent(transfer.overlapped.hEvent);
    return true;
}

void Com::OnWaitDone() {
    if (!PortOpen() || !m_wait.pending) {
        ::ResetEvent(m_wait.overlapped.hEvent);  // taken already, by a close or a drain
        return;
    }
    DWORD done = 0;
    DWORD error = ERROR_SUCCESS;
    if (!FinishTransfer(m_wait, done, error, false)) {
        return;
    }
    if (error != ERROR_SUCCESS) {
        PortFailed(error);
        return;
    }
    m_input.append(m_wait.bytes.constData(), static_cast<qsizetype>(done));
    if (!FetchInput()) {
        return;
    }
    StartWait();
    if (done > 0) {
        DeliverReceive();
    }
}

void Com::DeliverReceive() {
    if (m_rThreshold > 0 && !m_input.isEmpty()) {
        m_commEvent = CommEventKind::Receive;
        emit OnComm();
        m_commEvent = CommEventKind::None;
    }
}

void Com::RaiseReceive() {
    if (m_receivePending) {
        return;
    }
    m_receivePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_receivePending = false;
            if (PortOpen()) {
                DeliverReceive();
            }
        },
        Qt::QueuedConnection);
}

void Com::InBufferCount(int count) {
    if (count != 0 || !PortOpen()) {
        return;
    }
    ::PurgeComm(m_handle, PURGE_RXCLEAR);
    m_input.clear();
}

void Com::RThreshold(int threshold) {
    m_rThreshold = threshold;
    if (threshold > 0 && PortOpen() && !m_input.isEmpty()) {
        // Bytes that came in before reception was armed are delivered too.
        RaiseReceive();
    }
}

void Com::Output(const ByteString& bytes) {
    if (!PortOpen() || bytes.isEmpty()) {
        return;
    }
    m_outQueue.append(bytes);
    StartWrite();
}

ByteString Com::Input() {
    if (!PortOpen()) {
        return {};
    }
    const qsizetype count =
        m_inputLen > 0 ? qMin<qsizetype>(m_inputLen, m_input.size()) : m_input.size();
    ByteString taken = m_input.left(count);
    m_input.remove(0, count);
    return taken;
}

// Hands the queued bytes to the driver as one write, unless a write is under way: its end
// starts the next.
void Com::StartWrite() {
    if (!PortOpen() || m_write.pending || m_outQueue.isEmpty()) {
        return;
    }
    m_write.bytes = m_outQueue;
    m_outQueue.clear();
    if (!::WriteFile(m_handle, m_write.bytes.constData(), static_cast<DWORD>(m_write.bytes.size()),
                     nullptr, &m_write.overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING) {
        PortFailed(::GetLastError());
        return;
    }
    m_write.pending = true;
}

void Com::OnWriteDone() {
    if (!PortOpen() || !m_write.pending) {
        ::ResetEvent(m_write.overlapped.hEvent);  // taken already, by a close or a drain
        return;
    }
    DWORD done = 0;
    DWORD error = ERROR_SUCCESS;
    if (!FinishTransfer(m_write, done, error, false)) {
        return;
    }
    if (error != ERROR_SUCCESS) {
        PortFailed(error);
        return;
    }
    if (done < static_cast<DWORD>(m_write.bytes.size())) {
        // Not taken whole (it has no time-out, so only a driver's choice): the rest goes first.
        m_outQueue.prepend(m_write.bytes.mid(static_cast<qsizetype>(done)));
    }
    StartWrite();
}

// Waits, for at most kDrainTimeoutMs in all, until every byte written has gone to the
// driver and the driver has put it on the line.
void Com::Drain() {
    const QDeadlineTimer deadline(kDrainTimeoutMs);
    while (PortOpen() && (m_write.pending || !m_outQueue.isEmpty()) && !deadline.hasExpired()) {
        if (m_write.pending) {
            const DWORD left = static_cast<DWORD>(qMax<qint64>(deadline.remainingTime(), 0));
            if (::WaitForSingleObject(m_write.overlapped.hEvent, left) != WAIT_OBJECT_0) {
                break;
            }
            OnWriteDone();
        } else {
            StartWrite();
        }
    }
    if (PortOpen() && !m_write.pending && m_outQueue.isEmpty()) {
        ::FlushFileBuffers(m_handle);
    }
}

void Com::Close() {
    Drain();
    Abandon();
    m_rThreshold = 0;
}

// Closes the handle: whatever is still under way is cancelled and waited for, so that
// no operation ends into a buffer or an OVERLAPPED that is gone.
void Com::Abandon() {
    if (m_handle == INVALID_HANDLE_VALUE) {
        return;
    }
    m_waitDone.setEnabled(false);
    m_writeDone.setEnabled(false);
    ::CancelIo(m_handle);
    DWORD done = 0;
    DWORD error = ERROR_SUCCESS;
    if (m_wait.pending) {
        FinishTransfer(m_wait, done, error, true);
    }
    if (m_write.pending) {
        FinishTransfer(m_write, done, error, true);
    }
    ::ResetEvent(m_wait.overlapped.hEvent);
    ::ResetEvent(m_write.overlapped.hEvent);
    ::CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    m_outQueue.clear();
    m_input.clear();
}

void Com::PortFailed(DWORD error) {
    if (!PortOpen() || m_lost) {
        return;
    }
    // Said once: the port is closed now, and nothing more is read from it.
    m_lost = true;
    m_lostReason = QCoreApplication::translate(
                       "Port",
                       "The phone on %1 went away: its cable or USB adapter was unplugged. Plug "
                       "it in again, then press Init to start again. (System error: %2)")
                       .arg(Describe(m_portName), SystemText(error));
    Abandon();
    m_rThreshold = 0;
    emit PortLost(m_lostReason);
}

QString Com::DescribeOpenFailure(DWORD error) const {
    const QString port = Describe(m_portName);
    const QString reason = SystemText(error);
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: {
            const QStringList present = PresentPortEntries();
            const QString ports =
                present.isEmpty()
                    ? QCoreApplication::translate("Port", "No serial port is present now.")
                    : QCoreApplication::translate("Port", "Ports present now: %1.")
                          .arg(present.join(QStringLiteral(", ")));
            return QCoreApplication::translate(
                       "Port",
                       "The port %1 cannot be opened: it does not exist. %2 Check that the cable "
                       "is plugged in, then choose the port it appears as.")
                .arg(port, ports);
        }
        // Windows refuses a port that another program holds with "access denied".
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return InUseText(port, reason);
        default:
            return QCoreApplication::translate("Port", "The port %1 cannot be opened: %2.")
                .arg(port, reason);
    }
}

}  // namespace velmora
