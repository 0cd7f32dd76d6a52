#pragma once

#include <QFont>
#include <QWidget>
#include <array>
#include <functional>

#include "form/form_view.h"
#include "form/service_session.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QSlider;
class QStatusBar;

namespace velmora {

class GuidancePanel;
class PortChooser;
class PortMemory;

// The program's one window. It lays out the controls, moves them as the session asks
// (FormView) and hands every event of theirs to the session's handler for it.
class MainForm final : public QWidget, public FormView {
    Q_OBJECT

public:
    // Builds the controls. The window is ready to be shown once a session is attached and
    // its load handler has run.
    explicit MainForm(QWidget* parent = nullptr);
    ~MainForm() override;

    // Hands every event of the controls to session from now on.
    void Attach(ServiceSession& session);

    ServiceSession& session() { return *m_session; }
    PortChooser& portChooser() { return *m_combo3; }

    // Adds a device to the port chooser (unless listed) and selects it, as a choice of the
    // user's would: the session's port number follows.
    void addAndSelectPort(const QString& device);

    // Where the port the user chooses is kept for the next start; none keeps nothing.
    void setPortMemory(const PortMemory* memory) { m_portMemory = memory; }

    // Selects the port the window starts with: the device given by hand (--port) when there
    // is one, else the one the user chose last when it is present now, else the first.
    void SelectStartPort(const QString& givenPort);

    // Tests: answers message boxes without showing them.
    using MessageAnswerer = std::function<Answer(const Message&)>;
    void setMessageAnswerer(MessageAnswerer answerer) { m_answerer = std::move(answerer); }

    // Tests: what ending the program does instead of leaving the event loop.
    void setEndProgram(std::function<void()> endProgram) { m_endProgram = std::move(endProgram); }

    // The program has been told to end.
    bool ended() const { return m_ended; }

    QString StartCaption() const;

    // The status bar's second panel: guidance in plain words beside the status text, such
    // as "Switch the phone on now."; empty shows nothing.
    void SetGuidance(const QString& text) override;
    QString Guidance() const;

    // Marks the contrast box's text as not taken (a red text colour), or takes the mark off.
    void MarkContrastText(bool refused) override;

    // FormView
    void SetStatusText(const QString& text) override;
    QString StatusText() const override;
    void SetStartCaption(const QString& caption) override;
    void SetEnabled(Control control, bool enabled) override;
    bool IsEnabled(Control control) const override;
    void SetFocus(Control control) override;
    QString ContrastText() const override;
    void SetContrastText(const QString& text) override;
    int SliderValue() const override;
    void SetSliderValue(int value) override;
    QString PortEntry(int position) const override;
    int SelectedPort() const override;
    void SelectPort(int position) override;
    QCoro::Task<Answer> Ask(const Message& message) override;
    void EndProgram() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void NameControlsByTheirLabels();
    void SetTabOrder();
    void WireEvents();
    void UnwireEvents();
    QWidget* Widget(Control control) const;
    std::array<QPushButton*, 3> Buttons() const;

    QGroupBox* m_frame1 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label4 = nullptr;
    PortChooser* m_combo3 = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_readContrastButton = nullptr;
    QPushButton* m_writeContrastButton = nullptr;
    QLineEdit* m_contrastText = nullptr;
    QSlider* m_contrastSlider = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusPanel = nullptr;
    GuidancePanel* m_guidancePanel = nullptr;
    QShortcut* m_quitShortcut = nullptr;
    QShortcut* m_stopShortcut = nullptr;
    QFont m_startButtonFont;  // before any shrinking for a caption

    ServiceSession* m_session = nullptr;
    const PortMemory* m_portMemory = nullptr;

    MessageAnswerer m_answerer;
    std::function<void()> m_endProgram;
    bool m_settingSlider = false;  // the program moves the slider: no scroll event
    bool m_ended = false;
};

}  // namespace velmora
