#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <optional>

#include "phone_core.h"

namespace velmora::phone {

// What a person watching the phone can tell: whether it is on, how far the boot has come,
// the contrast its display shows and the last requests it understood. It follows the
// phone's signals and never changes the phone, so a window (or a test) can show it.
class PhoneMonitor : public QObject {
    Q_OBJECT

public:
    enum class State {
        Off,
        BootRom,    // switched on, or answered a probe and waits for the upload
        Loader,     // the loader runs, before the first live contrast
        Service,    // the program drives the display with live contrast commands
        AfterQuit,  // the quit request took the phone back to normal
    };

    struct Request {
        QString name;     // as in the trace: "SetContrastQuery"
        QString details;  // "value=10"
        int baud = 0;     // the speed it came at
    };

    // The requests kept, the newest last.
    static constexpr int kKeptRequests = 6;
    // The contrast a phone without block 5007 (or with an empty one) shows: the one it
    // comes with.
    static constexpr int kFallbackContrast = kDefaultContrast;

    explicit PhoneMonitor(const PhoneCore& core, QObject* parent = nullptr);

    State CurrentState() const;
    // The state in words, as the window shows it.
    QString StateText() const;
    // The contrast in force: the stored first byte of block 5007, or while in service mode
    // the last live value.
    int Contrast() const;
    const std::deque<Request>& LastRequests() const { return m_requests; }

signals:
    void Changed();

private:
    void OnStateChanged();
    void OnUnderstood(const QString& name, const QString& details);
    int StoredContrast() const;

    const PhoneCore& m_core;
    std::optional<int> m_live;
    bool m_afterQuit = false;
    std::deque<Request> m_requests;
};

}  // namespace velmora::phone
