/*
 * Turns the phone's signals into what an onlooker would see. Most of the state is read from the
 * core on demand; only the live contrast, the quit flag and the recent requests are remembered
 * here, because the core does not offer them in that form. CurrentState combines both, and
 * StateText and Contrast build on it. The core is held by reference and must outlive the calls
 * made here.
 */
#include "phone_monitor.h"

#include <QCoreApplication>

#include "frame_bytes.h"

namespace velmora::phone {

PhoneMonitor::PhoneMonitor(const PhoneCore& core, QObject* parent) : QObject(parent), m_core(core) {
    connect(&core, &PhoneCore::StateChanged, this, &PhoneMonitor::OnStateChanged);
    connect(&core, &PhoneCore::Understood, this, &PhoneMonitor::OnUnderstood);
    connect(&core, &PhoneCore::ContrastShown, this, [this](int value) {
        m_live = value;
        emit Changed();
    });
    // Quit arrives before the StateChanged of the same Receive call. The flag survives that one
    // because the quit has already set the probe count to zero.
    connect(&core, &PhoneCore::Quit, this, [this] {
        m_afterQuit = true;
        emit Changed();
    });
}

PhoneMonitor::State PhoneMonitor::CurrentState() const {
    if (!m_core.IsOn()) {
        return State::Off;
    }
    if (m_core.CurrentMode() == PhoneCore::Mode::Service) {
        // The first ContrastShown sets m_live, and that alone tells Service from Loader; the core
        // has one mode for both.
        return m_live ? State::Service : State::Loader;
    }
    return m_afterQuit ? State::AfterQuit : State::BootRom;
}

namespace {

// Velmora's start button as the user sees it, by its caption in the user's language.
QString StartCaption() {
    return QCoreApplication::translate("Session", "Init");
}

}  // namespace

QString PhoneMonitor::StateText() const {
    switch (CurrentState()) {
        case State::Off:
            return m_core.UnheardBytes() == 0
                       ? tr("Off: press %1 in Velmora, then switch the phone on")
                             .arg(StartCaption())
                       : tr("Off: %n byte(s) on the line went unheard; switch the phone on",
                            nullptr, m_core.UnheardBytes());
        case State::BootRom:
            switch (m_core.CurrentMode()) {
                case PhoneCore::Mode::Listening:
                    return tr("Boot ROM: answered probe %1, waiting for the upload")
                        .arg(m_core.ProbesThisBoot());
                case PhoneCore::Mode::Upload:
                    return tr("Boot ROM: taking the upload");
                // Covers probes that went unanswered too: if the phone answers only from the
                // third, the text counts 1 and then 2 here.
                default:
                    return m_core.ProbesThisBoot() == 0
                               ? tr("Boot ROM: waiting for the probe")
                               : tr("Boot ROM: %n probe(s) seen", nullptr, m_core.ProbesThisBoot());
            }
        case State::Loader:
            return tr("Loader running at %1 baud").arg(m_core.AgreedBaud());
        case State::Service:
            // CurrentState gives Service only while m_live holds a value, so it can be
            // dereferenced here and in Contrast.
            return tr("Service mode at %1 baud, contrast %2").arg(m_core.AgreedBaud()).arg(*m_live);
        case State::AfterQuit:
            return tr("Back to normal after the quit");
    }
    return {};
}

int PhoneMonitor::Contrast() const {
    return CurrentState() == State::Service ? *m_live : StoredContrast();
}

int PhoneMonitor::StoredContrast() const {
    const StoredBlock* block = m_core.Store().Find(bytes::kContrastBlock);
    if (block == nullptr || block->data.isEmpty()) {
        return kFallbackContrast;
    }
    // The cast keeps high values positive where char is signed: a stored 0xC8 reads as 200, not
    // -56.
    return static_cast<std::uint8_t>(block->data.at(0));
}

void PhoneMonitor::OnStateChanged() {
    if (!m_core.IsOn() || m_core.CurrentMode() != PhoneCore::Mode::Service) {
        // Out of service mode the phone shows its stored contrast again.
        m_live.reset();
    }
    if (!m_core.IsOn() || m_core.ProbesThisBoot() > 0) {
        // Switched off, or being booted again: no longer just back from the quit.
        m_afterQuit = false;
    }
    emit Changed();
}

void PhoneMonitor::OnUnderstood(const QString& name, const QString& details) {
    // The speed is read inside the slot, so the signal must be delivered directly. A queued
    // delivery could run after a speed change or a quit and record the wrong baud.
    const Request request{name, details, m_core.ListeningBaud()};
    // Only an unbroken run of probes is merged, and the newest details replace the old: "n=1"
    // becomes "n=2" on the same line. Any other request in between starts a new line.
    if (name == QLatin1String("Probe") && !m_requests.empty() && m_requests.back().name == name) {
        // Probes come ten a second while the program waits: one line counts them.
        m_requests.back() = request;
    } else {
        m_requests.push_back(request);
        // A seventh request pushes out the oldest, so the queue stays at six.
        if (m_requests.size() > kKeptRequests) {
            m_requests.pop_front();
        }
    }
    emit Changed();
}

}  // namespace velmora::phone
