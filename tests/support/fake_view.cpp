/*
 * Keeps what the session shows in plain fields and histories, and calls the test's hooks
 * synchronously, inside the call that made the change.
 */
#include "support/fake_view.h"

namespace velmora::test {

FakeView::FakeView() {
    // The controls as the window opens.
    m_enabled[Control::StartButton] = true;
    m_enabled[Control::Combo3] = true;
    m_enabled[Control::ContrastText] = false;
    m_enabled[Control::ContrastSlider] = false;
    m_enabled[Control::ReadContrastButton] = false;
    m_enabled[Control::WriteContrastButton] = false;
}

void FakeView::SetStatusText(const QString& text) {
    m_status = text;
    statusHistory << text;
}

void FakeView::SetContrastText(const QString& text) {
    const bool changed = text != m_text;
    m_text = text;
    texts << text;
    // A text box raises its change event only when its text changes.
    if (changed && onTextChanged) {
        onTextChanged();
    }
}

void FakeView::SelectPort(int position) {
    // Choosing the position already selected raises the event too, unlike setting an unchanged
    // text.
    m_selected = position;
    if (onPortSelected) {
        onPortSelected();
    }
}

QCoro::Task<Answer> FakeView::Ask(const Message& message) {
    messages << message;
    if (onMessage) {
        onMessage(message);
    }
    // Looked at after onMessage has run, so that hook can still script the answer to this very
    // box.
    if (m_answers.empty()) {
        co_return message.defaultButton;
    }
    const Answer a = m_answers.front();
    m_answers.pop_front();
    co_return a;
}

void FakeView::Answers(const QList<Answer>& answers) {
    // Replaces any answers left over from an earlier script.
    m_answers.assign(answers.begin(), answers.end());
}

}  // namespace velmora::test
