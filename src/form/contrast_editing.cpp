#include <QLocale>

#include "form/number_text.h"
#include "form/service_session.h"
#include "session/guidance.h"

namespace velmora {

namespace {

// Values the text box accepts lie below this; their rounded value must not exceed the
// highest contrast either (63.5 rounds to 64 and is refused).
constexpr double kContrastLimit = kMaxContrast + 1;

}  // namespace

void ServiceSession::ContrastText_Change() {
    const bool editing = m_view.IsEnabled(Control::ContrastText);
    const std::optional<double> t = TextValue(m_view.ContrastText());
    const std::optional<double> r =
        t && *t >= 0 && *t < kContrastLimit ? std::optional(RoundHalfEven(*t)) : std::nullopt;
    if (!r || *r > kMaxContrast) {
        // The phone keeps the value it has: the user is told so while editing.
        if (editing) {
            m_view.MarkContrastText(true);
            m_view.SetGuidance(guidance::NotTaken(m_contrastValue));
        }
        return;
    }
    if (!editing) {
        return;
    }
    m_view.MarkContrastText(false);
    m_view.SetGuidance({});
    m_view.SetSliderValue(static_cast<int>(*r));
    m_contrastValue = static_cast<std::int16_t>(*r);
    // Shown at once, or, during an exchange, once it is over: the edits made meanwhile go
    // out as one command of the latest value.
    Ask(Work::ShowContrast);
}

void ServiceSession::ContrastText_KeyDown(int keyCode) {
    const std::optional<double> t = TextValue(m_view.ContrastText());
    if (!t) {
        return;
    }
    if (keyCode == kKeyCodeUp && *t < kMaxContrast) {
        m_view.SetContrastText(NumberText(*t + 1, QLocale()));
    } else if (keyCode == kKeyCodeDown && *t > 0) {
        m_view.SetContrastText(NumberText(*t - 1, QLocale()));
    }
}

void ServiceSession::ContrastText_LostFocus() {
    if (WithoutTrailingBlanks(m_view.ContrastText()).isEmpty()) {
        m_view.SetContrastText(QStringLiteral("0"));
    }
}

void ServiceSession::ContrastSlider_Scroll() {
    const int v = m_view.SliderValue();
    const QString text = m_view.ContrastText();
    const std::optional<double> t = TextValue(text);
    // A number too large to read differs from every position of the slider.
    if ((!t || *t != v) && !WithoutTrailingBlanks(text).isEmpty()) {
        m_view.SetContrastText(NumberText(v, QLocale()));
    }
}

}  // namespace velmora
