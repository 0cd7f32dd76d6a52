#pragma once

#include <functional>

#include "console/console_front_end.h"
#include "form/form_view.h"
#include "link/serial_control.h"

namespace velmora {

class ServiceSession;

// The window's controls as the adjusting screen keeps them, for the session that runs
// behind it: the contrast box and the slider are plain values, the guidance a line. A box
// is answered as the command line answers it (ConsoleFrontEnd, with --retries); on a lost
// line it is answered at once, as the command says what happened once the terminal is
// back. Setting the box's text raises the session's change handler, as typing does.
class AdjustView final : public FormView {
public:
    // changed is called after each change of what the screen shows; ended once the session
    // has ended the program.
    AdjustView(ConsoleFrontEnd& frontEnd, const SerialControl& com, QString port,
               std::function<void()> changed, std::function<void()> ended);

    void Attach(ServiceSession* session) { m_session = session; }

    void SetStatusText(const QString& text) override { m_status = text; }
    void SetGuidance(const QString& text) override;
    QCoro::Task<Answer> Ask(const Message& message) override;
    void EndProgram() override;

    QString StatusText() const override { return m_status; }
    void SetStartCaption(const QString&) override {}
    void SetEnabled(Control control, bool enabled) override;
    bool IsEnabled(Control control) const override;
    void SetFocus(Control) override {}
    QString ContrastText() const override { return m_text; }
    void SetContrastText(const QString& text) override;
    // The guidance line says what was not taken; the screen marks no text.
    void MarkContrastText(bool) override {}
    int SliderValue() const override { return m_slider; }
    void SetSliderValue(int value) override { m_slider = value; }
    QString PortEntry(int) const override { return m_port; }
    int SelectedPort() const override { return 0; }
    void SelectPort(int) override {}

    const QString& Guidance() const { return m_guidance; }

private:
    ConsoleFrontEnd& m_frontEnd;
    const SerialControl& m_com;
    QString m_port;
    std::function<void()> m_changed;
    std::function<void()> m_ended;
    ServiceSession* m_session = nullptr;
    QString m_status;
    QString m_guidance;
    QString m_text;
    int m_slider = 0;
    bool m_boxEnabled = false;
};

}  // namespace velmora
