/*
 * Joins the phone's logic, its line, its trace and its store file through Qt signals. Bytes from
 * the line are traced and then given to the core; what the core sends goes through OnSend, which
 * may add noise, and is traced when the line reports it sent. Start builds the core before it
 * opens the line. After a quit request the phone finishes once its queued output has gone.
 */
#include "virtual_phone.h"

#include <QFileInfo>
#include <cstdio>

namespace velmora::phone {

namespace {

constexpr int kPercent = 100;

}  // namespace

// m_noise is seeded from m_settings, not from the parameter, which has been moved from by then;
// this needs m_settings declared before m_noise.
VirtualPhone::VirtualPhone(PhoneSettings settings, QObject* parent)
    : QObject(parent),
      m_settings(std::move(settings)),
      m_noise(m_settings.misbehaviour.noiseSeed) {}

VirtualPhone::~VirtualPhone() {
    Stop();
}

bool VirtualPhone::Start(QString& error) {
    BlockStore store = BlockStore::Default();
    const QString& storePath = m_settings.storePath;
    if (!storePath.isEmpty()) {
        // A missing file is written now with the default blocks, so a path that cannot be written
        // fails at start, not at the first commit.
        if (QFileInfo::exists(storePath)) {
            if (!store.Load(storePath, error)) {
                return false;
            }
        } else if (!store.Save(storePath, error)) {
            return false;
        }
    }
    if (!m_settings.tracePath.isEmpty() && !m_trace.Open(m_settings.tracePath, error)) {
        return false;
    }
    m_core = std::make_unique<PhoneCore>(std::move(store), m_settings.misbehaviour);
    connect(m_core.get(), &PhoneCore::Send, this, &VirtualPhone::OnSend);
    connect(m_core.get(), &PhoneCore::Understood, this, &VirtualPhone::OnUnderstood);
    connect(m_core.get(), &PhoneCore::Noted, this, &VirtualPhone::OnNoted);
    connect(m_core.get(), &PhoneCore::ContrastShown, this,
            [this](int value) { Tell(QStringLiteral("contrast %1").arg(value)); });
    connect(m_core.get(), &PhoneCore::Committed, this, &VirtualPhone::SaveStore);
    connect(m_core.get(), &PhoneCore::Quit, this, &VirtualPhone::OnQuit);
    if (m_settings.window) {
        // As a real phone on its cable: off until someone presses its power button.
        m_core->SwitchOff();
    }

    if (!m_line.Open(m_settings.linkPath, error)) {
        return false;
    }
    m_line.SetPacing(m_settings.misbehaviour.pace);
    // The core exists by now, so OnReceived can use m_core without a check.
    connect(&m_line, &PtyLine::Received, this, &VirtualPhone::OnReceived);
    connect(&m_line, &PtyLine::Sent, this, &VirtualPhone::OnSent);
    // Drained also comes after ordinary replies; m_finishing limits Finished to the time after a
    // quit request.
    connect(&m_line, &PtyLine::Drained, this, [this] {
        if (m_finishing) {
            emit Finished();
        }
    });
    if (m_core->IsOn()) {
        m_trace.Note(
            MonotonicNs(),
            QStringLiteral("phone on %1: boot ROM at %2 baud").arg(DevicePath()).arg(kBootBaud));
        Tell(QStringLiteral("phone on %1, boot ROM waiting for the probe at %2 baud")
                 .arg(DevicePath())
                 .arg(kBootBaud));
    } else {
        m_trace.Note(MonotonicNs(), QStringLiteral("phone on %1: switched off").arg(DevicePath()));
        Tell(QStringLiteral("phone on %1, switched off: press its power button after Init")
                 .arg(DevicePath()));
    }
    return true;
}

// Does nothing the second time, so the destructor may follow an explicit call, and nothing when
// Start failed before making the core.
void VirtualPhone::Stop() {
    if (m_stopped || !m_core) {
        return;
    }
    m_stopped = true;
    SaveStore();
    const std::optional<int> contrast = m_core->LastContrast();
    const QString off = contrast ? QStringLiteral("phone off, last live contrast %1").arg(*contrast)
                                 : QStringLiteral("phone off");
    m_trace.Note(MonotonicNs(), off);
    Tell(off);
    m_line.Close();
}

QString VirtualPhone::DevicePath() const {
    return m_settings.linkPath.isEmpty() ? m_line.SlavePath() : m_settings.linkPath;
}

void VirtualPhone::PowerCycle() {
    if (m_core) {
        m_core->PowerCycle();
    }
}

void VirtualPhone::PressPower() {
    if (!m_core) {
        return;
    }
    if (m_core->IsOn()) {
        m_core->SwitchOff();
    } else {
        m_core->SwitchOn();
    }
}

void VirtualPhone::OnSend(const ByteString& bytes, int delay_ms) {
    const int percent = m_settings.misbehaviour.noisePercent;
    if (percent <= 0) {
        m_line.Send(bytes, delay_ms);
        return;
    }
    // Noise: now and then a stray byte on the line before a byte of the phone's.
    std::uniform_int_distribution<int> chance(0, kPercent - 1);
    // Drawn as int because the standard does not allow char types for this distribution.
    std::uniform_int_distribution<int> value(0, 0xFF);
    ByteString noisy;
    for (char c : bytes) {
        // chance draws 0 to 99: at 5 percent the draws 0 to 4 add a byte, so 100 bytes go out as
        // about 105.
        if (chance(m_noise) < percent) {
            noisy.append(static_cast<char>(value(m_noise)));
        }
        noisy.append(c);
    }
    m_line.Send(noisy, delay_ms);
}

void VirtualPhone::OnReceived(const ByteString& bytes, int baud, qint64 at_ns) {
    // Traced before the core sees them, so what the core reports while handling them comes later
    // in the trace.
    m_trace.Bytes(at_ns, true, baud, bytes);
    m_core->Receive(bytes, baud, at_ns);
}

void VirtualPhone::OnSent(const ByteString& bytes, int baud, qint64 at_ns) {
    m_trace.Bytes(at_ns, false, baud, bytes);
}

void VirtualPhone::OnUnderstood(const QString& name, const QString& details) {
    m_trace.Request(MonotonicNs(), name, details);
    if (name == QLatin1String("Probe")) {
        // The first word is compared whole, so n=10 does not pass for n=1.
        if (details.section(QLatin1Char(' '), 0, 0) == QLatin1String("n=1")) {
            Tell(QStringLiteral("probed by the program"));
        }
        return;
    }
    if (name == QLatin1String("Upload") || name == QLatin1String("SpeedQuery") ||
        name == QLatin1String("QuitQuery") || details.contains(QLatin1String("fault="))) {
        Tell(details.isEmpty() ? name : name + QLatin1Char(' ') + details);
    }
}

void VirtualPhone::OnNoted(const QString& text) {
    m_trace.Note(MonotonicNs(), text);
    Tell(text);
}

void VirtualPhone::OnQuit() {
    if (!m_settings.exitOnQuit) {
        return;
    }
    m_finishing = true;
    // With nothing queued there is no draining to wait for; otherwise the Drained handler set up
    // in Start emits Finished.
    if (!m_line.OutputPending()) {
        emit Finished();
    }
}

void VirtualPhone::SaveStore() {
    if (m_settings.storePath.isEmpty() || !m_core) {
        return;
    }
    QString error;
    if (!m_core->Store().Save(m_settings.storePath, error)) {
        // Printed directly, not through Tell, so quiet does not hide it. The phone runs on with
        // its blocks in memory.
        std::fprintf(stderr, "velmora-phone: %s\n", qPrintable(error));
        m_trace.Note(MonotonicNs(), error);
    }
}

void VirtualPhone::Tell(const QString& text) const {
    if (!m_settings.quiet) {
        std::fprintf(stderr, "velmora-phone: %s\n", qPrintable(text));
    }
}

}  // namespace velmora::phone
