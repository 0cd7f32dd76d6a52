/*
 * Holds the control values the session sets and reads back, and reports through m_changed what
 * needs a redraw. A new contrast text goes to the attached session first, so its handler runs
 * inside SetContrastText.
 */
#include "console/adjust_view.h"

#include "form/service_session.h"

namespace velmora {

AdjustView::AdjustView(ConsoleFrontEnd& frontEnd, const SerialControl& com, QString port,
                       std::function<void()> changed, std::function<void()> ended)
    : m_frontEnd(frontEnd),
      m_com(com),
      m_port(std::move(port)),
      m_changed(std::move(changed)),
      m_ended(std::move(ended)) {}

void AdjustView::SetGuidance(const QString& text) {
    m_guidance = text;
    m_changed();
}

QCoro::Task<Answer> AdjustView::Ask(const Message& message) {
    if (m_com.Lost()) {
        co_return Answer::Ok;
    }
    const Answer answer = m_frontEnd.AnswerMessage(message);
    m_changed();
    co_return answer;
}

void AdjustView::EndProgram() {
    m_frontEnd.EndProgram();
    m_ended();
}

void AdjustView::SetEnabled(Control control, bool enabled) {
    // The box is the one control whose state the session asks back.
    if (control == Control::ContrastText) {
        m_boxEnabled = enabled;
    }
}

bool AdjustView::IsEnabled(Control control) const {
    // Other controls read as disabled, whatever SetEnabled was told.
    return control == Control::ContrastText && m_boxEnabled;
}

void AdjustView::SetContrastText(const QString& text) {
    m_text = text;
    // The text is stored first so that the handler finds it in ContrastText; before Attach there
    // is no session to tell.
    if (m_session) {
        m_session->ContrastText_Change();
    }
    m_changed();
}

}  // namespace velmora
