#pragma once

#include <QList>
#include <QMap>
#include <deque>
#include <functional>
#include <optional>

#include "form/form_view.h"

namespace velmora::test {

// The window as plain fields: the session's tests run without widgets. Message boxes are
// recorded and answered from a script; the text box's change event is raised by
// SetContrastText, as the window's text box does.
class FakeView final : public FormView {
public:
    FakeView();

    void SetStatusText(const QString& text) override;
    QString StatusText() const override { return m_status; }
    QString StartCaption() const { return m_caption; }
    void SetStartCaption(const QString& caption) override { m_caption = caption; }
    void SetEnabled(Control control, bool enabled) override { m_enabled[control] = enabled; }
    bool IsEnabled(Control control) const override { return m_enabled.value(control); }
    void SetFocus(Control control) override { m_focus = control; }
    QString ContrastText() const override { return m_text; }
    void SetContrastText(const QString& text) override;
    void SetGuidance(const QString& text) override {
        m_guidance = text;
        guidanceHistory << text;
    }
    QString Guidance() const { return m_guidance; }
    void MarkContrastText(bool refused) override { m_marked = refused; }
    bool ContrastTextMarked() const { return m_marked; }
    int SliderValue() const override { return m_slider; }
    void SetSliderValue(int value) override { m_slider = value; }
    QString PortEntry(int position) const override { return ports.value(position); }
    int SelectedPort() const override { return m_selected; }
    void SelectPort(int position) override;
    // Answers at once, from the script.
    QCoro::Task<Answer> Ask(const Message& message) override;
    void EndProgram() override { ++m_endProgramCalls; }

    // Raised after every change of the text, by the program or by Type().
    std::function<void()> onTextChanged;
    // Raised after SelectPort, as the chooser's click event.
    std::function<void()> onPortSelected;
    // Called while a box is shown (inside Ask), before its answer is given.
    std::function<void(const Message&)> onMessage;

    // The user's edits: the text box gets the text, as if typed.
    void Type(const QString& text) { SetContrastText(text); }

    // Answers for the coming boxes, in order; a box with no answer left gets its default.
    void Answers(const QList<Answer>& answers);

    QList<Message> messages;      // every box shown, in order
    QStringList statusHistory;    // every status text, in order
    QStringList guidanceHistory;  // every guidance text, in order
    QStringList texts;            // every text the box was given, in order
    QStringList ports = {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                         QStringLiteral("COM4")};
    int EndProgramCalls() const { return m_endProgramCalls; }
    // The control the session last gave the keyboard focus to, if any.
    std::optional<Control> Focus() const { return m_focus; }

private:
    QString m_status;
    QString m_guidance;
    bool m_marked = false;
    QString m_caption = QStringLiteral("Init");
    QString m_text;
    int m_slider = 0;
    int m_selected = -1;
    int m_endProgramCalls = 0;
    std::optional<Control> m_focus;
    QMap<Control, bool> m_enabled;
    std::deque<Answer> m_answers;
};

}  // namespace velmora::test
