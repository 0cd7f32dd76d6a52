#include "window/main_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <memory>

#include "session/status_texts.h"
#include "window/classic_font.h"
#include "window/guidance_panel.h"
#include "window/key_codes.h"
#include "window/message_box.h"
#include "window/port_chooser.h"
#include "window/port_memory.h"
#include "window/refused_colour.h"
#include "window/spoken_panel.h"

// The icon and the loader image are compiled into a static library; nothing there is
// referenced by name, so the linker keeps them only when asked. Must stand outside any
// namespace.
static void InitVelmoraResources() {
    Q_INIT_RESOURCE(resources);
}

namespace velmora {

MainForm::MainForm(QWidget* parent) : QWidget(parent) {
    InitVelmoraResources();
    BuildControls();
}

MainForm::~MainForm() {
    if (m_session != nullptr) {
        UnwireEvents();
    }
}

void MainForm::Attach(ServiceSession& session) {
    if (m_session != nullptr) {
        UnwireEvents();
    }
    m_session = &session;
    WireEvents();
}

void MainForm::WireEvents() {
    connect(m_startButton, &QPushButton::clicked, this, [this] { m_session->StartButton_Click(); });
    connect(m_readContrastButton, &QPushButton::clicked, this,
            [this] { m_session->ReadContrastButton_Click(); });
    connect(m_writeContrastButton, &QPushButton::clicked, this,
            [this] { m_session->WriteContrastButton_Click(); });
    // Typing and texts the program sets alike.
    connect(m_contrastText, &QLineEdit::textChanged, this,
            [this] { m_session->ContrastText_Change(); });
    connect(m_contrastSlider, &QSlider::valueChanged, this, [this] {
        if (!m_settingSlider) {
            m_session->ContrastSlider_Scroll();
        }
    });
    connect(m_combo3, &QComboBox::activated, this, [this] {
        if (m_portMemory != nullptr) {
            m_portMemory->Remember(m_combo3->entry(m_combo3->currentIndex()));
        }
        m_session->Combo3_Click();
    });
    connect(m_combo3, &PortChooser::selectionMoved, this, [this] { m_session->Combo3_Click(); });
    // Ctrl+Q is a request to close the window, as the close box's is.
    connect(m_quitShortcut, &QShortcut::activated, this, &QWidget::close);
    // Escape while the start goes on is its Stop button.
    connect(m_stopShortcut, &QShortcut::activated, this, [this] {
        if (m_session->State() == SessionState::Starting && m_startButton->isEnabled()) {
            m_startButton->click();
        }
    });
    m_contrastText->installEventFilter(this);
    for (QPushButton* button : Buttons()) {
        button->installEventFilter(this);
    }
}

std::array<QPushButton*, 3> MainForm::Buttons() const {
    return {m_startButton, m_readContrastButton, m_writeContrastButton};
}

void MainForm::UnwireEvents() {
    // The controls may outlive the session by a moment as the program ends: nothing they do
    // then may reach it.
    m_contrastText->removeEventFilter(this);
    for (QPushButton* button : Buttons()) {
        button->removeEventFilter(this);
    }
    for (QObject* control : std::initializer_list<QObject*>{
             m_startButton, m_readContrastButton, m_writeContrastButton, m_contrastText,
             m_contrastSlider, m_combo3, m_quitShortcut, m_stopShortcut}) {
        disconnect(control, nullptr, this, nullptr);
    }
}

void MainForm::addAndSelectPort(const QString& device) {
    SelectPort(m_combo3->addPinnedEntry(device));
}

void MainForm::SelectStartPort(const QString& givenPort) {
    const QString port = !givenPort.isEmpty()      ? givenPort
                         : m_portMemory != nullptr ? RememberedPresentPort(*m_portMemory)
                                                   : QString();
    if (!port.isEmpty()) {
        addAndSelectPort(port);
    }
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched != m_contrastText) {
        // Return and Enter press the focused button, as Space does; a button of a window
        // (not a dialog) takes neither on its own.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (enter && button != nullptr && (key->modifiers() & ~Qt::KeypadModifier) == 0) {
            if (!key->isAutoRepeat()) {
                button->click();
            }
            return true;
        }
    }
    if (watched == m_contrastText) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            m_session->ContrastText_KeyDown(KeyCodeFor(key->key(), key->modifiers()));
        } else if (event->type() == QEvent::FocusOut) {
            // A message box or a menu holding the keyboard for a while does not move the
            // focus to another control of the window.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                m_session->ContrastText_LostFocus();
            }
        }
    }
    // The text box goes on to handle the key or the focus change itself.
    return QWidget::eventFilter(watched, event);
}

void MainForm::closeEvent(QCloseEvent* event) {
    if (m_ended) {
        event->accept();
        return;
    }
    if (m_session->Form_QueryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    m_session->Form_Unload();
    // Unloading the window ends the program, whatever the handler did.
    if (!m_ended) {
        EndProgram();
    }
}

QWidget* MainForm::Widget(Control control) const {
    switch (control) {
        case Control::StartButton:
            return m_startButton;
        case Control::Combo3:
            return m_combo3;
        case Control::ContrastText:
            return m_contrastText;
        case Control::ContrastSlider:
            return m_contrastSlider;
        case Control::ReadContrastButton:
            return m_readContrastButton;
        case Control::WriteContrastButton:
            return m_writeContrastButton;
    }
    return nullptr;
}

void MainForm::SetStatusText(const QString& text) {
    // The session gives it in English; the user reads it in their language.
    m_statusPanel->setText(status::Shown(text));
    SpeakPanel(m_statusPanel, m_statusPanel->text());
}

QString MainForm::StatusText() const {
    return m_statusPanel->text();
}

void MainForm::SetGuidance(const QString& text) {
    m_guidancePanel->setGuidance(text);
    SpeakPanel(m_guidancePanel, text);
}

QString MainForm::Guidance() const {
    return m_guidancePanel->guidance();
}

void MainForm::MarkContrastText(bool refused) {
    QPalette palette;  // empty: the box follows the window's palette again
    if (refused) {
        // A red that reads on the box's background in the window's theme, light or dark.
        palette = m_contrastText->palette();
        palette.setColor(QPalette::Text, RefusedTextColour(palette));
    }
    m_contrastText->setPalette(palette);
}

QString MainForm::StartCaption() const {
    return m_startButton->text();
}

void MainForm::SetStartCaption(const QString& caption) {
    // Each caption gets the button's own font, made smaller only if that caption needs it.
    m_startButton->setFont(m_startButtonFont);
    m_startButton->setText(caption);
    FitCaption(m_startButton, caption);
}

void MainForm::SetEnabled(Control control, bool enabled) {
    Widget(control)->setEnabled(enabled);
}

void MainForm::SetFocus(Control control) {
    Widget(control)->setFocus(Qt::OtherFocusReason);
}

bool MainForm::IsEnabled(Control control) const {
    return Widget(control)->isEnabled();
}

QString MainForm::ContrastText() const {
    return m_contrastText->text();
}

void MainForm::SetContrastText(const QString& text) {
    m_contrastText->setText(text);
}

int MainForm::SliderValue() const {
    return m_contrastSlider->value();
}

void MainForm::SetSliderValue(int value) {
    const QScopedValueRollback<bool> fromProgram(m_settingSlider, true);
    m_contrastSlider->setValue(value);
}

QString MainForm::PortEntry(int position) const {
    return m_combo3->entry(position);
}

int MainForm::SelectedPort() const {
    return m_combo3->currentIndex();
}

void MainForm::SelectPort(int position) {
    m_combo3->setCurrentIndex(position);
    if (m_session != nullptr) {
        m_session->Combo3_Click();
    }
}

QCoro::Task<Answer> MainForm::Ask(const Message& message) {
    if (m_answerer) {
        co_return m_answerer(message);
    }
    // The program is ending: a box would close at once, unanswered.
    if (m_ended) {
        co_return message.defaultButton;
    }
    const Answer defaultAnswer = message.defaultButton;
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(message, this);
    // The box is modal to the window, and its answer is awaited from the event loop: no
    // event loop of its own runs meanwhile.
    box->open();
    co_await qCoro(box.get(), &QDialog::finished);
    const Answer answer = AnswerFor(*box, defaultAnswer);
    // Without this the window stays inactive after the box, and the text box gets no more
    // focus events.
    activateWindow();
    co_return answer;
}

void MainForm::EndProgram() {
    m_ended = true;
    if (m_endProgram) {
        m_endProgram();
        return;
    }
    // The port is closed as the program's parts go, after the event loop has returned.
    QCoreApplication::exit(0);
}

}  // namespace velmora
