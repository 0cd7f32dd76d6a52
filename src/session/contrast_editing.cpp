#include <QLocale>

#include "session/block_write.h"
#include "session/live_contrast.h"
#include "session/number_text.h"
#include "session/service_session.h"

namespace velmora {

namespace {

// Key codes of the arrow keys that step the value in the text box.
constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;

// Values the text box accepts lie below this; their rounded value must not exceed the
// highest contrast either (63.5 rounds to 64 and is refused).
constexpr double kContrastLimit = kMaxContrast + 1;

}  // namespace

void ServiceSession::ContrastText_Change() {
    HandlerScope scope(*this);
    const std::optional<double> t = TextValue(m_view.ContrastText());
    if (!t || *t < 0 || *t >= kContrastLimit) {
        return;
    }
    const double r = RoundHalfEven(*t);
    if (r > kMaxContrast || !m_view.IsEnabled(Control::ContrastText)) {
        return;
    }
    m_view.SetSliderValue(static_cast<int>(r));
    m_contrastValue = static_cast<std::int16_t>(r);
    SendContrast();
}

void ServiceSession::ContrastText_KeyDown(int keyCode) {
    HandlerScope scope(*this);
    const std::optional<double> t = TextValue(m_view.ContrastText());
    if (!t) {
        return;
    }
    if (keyCode == kKeyUp && *t < kMaxContrast) {
        m_view.SetContrastText(NumberText(*t + 1, QLocale()));
    } else if (keyCode == kKeyDown && *t > 0) {
        m_view.SetContrastText(NumberText(*t - 1, QLocale()));
    }
}

void ServiceSession::ContrastText_LostFocus() {
    HandlerScope scope(*this);
    if (WithoutTrailingBlanks(m_view.ContrastText()).isEmpty()) {
        m_view.SetContrastText(QStringLiteral("0"));
    }
}

void ServiceSession::ContrastSlider_Scroll() {
    HandlerScope scope(*this);
    const int v = m_view.SliderValue();
    const QString text = m_view.ContrastText();
    const std::optional<double> t = TextValue(text);
    // A number too large to read differs from every position of the slider.
    if ((!t || *t != v) && !WithoutTrailingBlanks(text).isEmpty()) {
        m_view.SetContrastText(NumberText(v, QLocale()));
    }
}

void ServiceSession::WriteContrastButton_Click() {
    HandlerScope scope(*this);
    if (!m_link.InWait()) {
        WriteContrastNow();
        return;
    }
    // A click during a wait writes once the wait is over, with the value accepted by
    // then; further clicks meanwhile ask for the same write.
    DeferOnce(m_writePending, [this] {
        // The session may have ended meanwhile; then there is nothing to write to.
        if (m_view.IsEnabled(Control::WriteContrastButton)) {
            WriteContrastNow();
        }
    });
}

void ServiceSession::SendContrast() {
    if (!m_link.InWait()) {
        // This command shows the latest value: edits kept from an earlier wait need no
        // command of their own any more.
        m_contrastPending = false;
        SetContrast(m_link, m_view, m_contrastValue);
        return;
    }
    // One exchange at a time: the edits made during a wait are merged into one command
    // that shows the latest value once the wait is over.
    if (m_contrastPending) {
        return;
    }
    m_contrastPending = true;
    Defer([this] {
        if (!m_contrastPending) {
            return;  // a command sent since has shown the latest value
        }
        m_contrastPending = false;
        // A box disabled meanwhile (the session ended) sends nothing, like any text the
        // program writes into a disabled box.
        if (m_view.IsEnabled(Control::ContrastText)) {
            SetContrast(m_link, m_view, m_contrastValue);
        }
    });
}

void ServiceSession::WriteContrastNow() {
    // CurrentBlock only ever holds a block read whole; before the first read it is empty,
    // and WriteContrast then writes nothing.
    std::int16_t outcome = kOutcomeDone;
    WriteContrast(m_link, m_view, m_contrastValue, m_currentBlock, outcome);
}

}  // namespace velmora
