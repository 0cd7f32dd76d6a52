#include "console/adjust_control.h"

#include <QCoreApplication>
#include <cstdio>

#include "console/command_run.h"
#include "link/link.h"
#include "link/requests.h"

namespace velmora {

namespace {

// Digits enough for every contrast, and for a value that is too large to be refused as one.
constexpr int kMostDigits = 3;
// How long an escape byte waits for the rest of a sequence before it counts as the Escape
// key. Far longer than a terminal takes between the bytes of one key, even over SSH, and
// short enough that Escape is felt at once.
constexpr int kEscapeWaitMs = 100;
// The run's lines the screen keeps, the last of them shown.
constexpr int kKeptLines = 50;

// "115200" of "115200,N,8,1".
QString SpeedOf(const SerialControl& com) {
    return com.Settings().section(QLatin1Char(','), 0, 0);
}

// The key of letter (given in lower case), typed in either case.
bool IsLetter(const KeyPress& press, char letter) {
    return press.key == Key::Character &&
           QChar(QLatin1Char(press.character)).toLower() == QLatin1Char(letter);
}

}  // namespace

std::optional<int> SteppedValue(Key key, int value) {
    int to = value;
    switch (key) {
        case Key::Left:
        case Key::Down:
            to = value - kContrastSmallStep;
            break;
        case Key::Right:
        case Key::Up:
            to = value + kContrastSmallStep;
            break;
        case Key::PageUp:
            to = value + kContrastLargeStep;
            break;
        case Key::PageDown:
            to = value - kContrastLargeStep;
            break;
        case Key::Home:
            to = 0;
            break;
        case Key::End:
            to = kMaxContrast;
            break;
        default:
            return std::nullopt;
    }
    return WithinContrast(to);
}

AdjustControl::AdjustControl(CommandRun& run, Link& link, const BlockRecord& read)
    : m_run(run),
      m_link(link),
      m_readAtStart(ContrastOf(read)),
      m_view(
          run.FrontEnd(), link.Com(), run.Line().port, [this] { m_drawSoon.start(); },
          [this] { Leave(false); }),
      m_session(m_view, link) {
    m_result.block = read;
    m_view.Attach(&m_session);
    m_escapeWait.setSingleShot(true);
    m_escapeWait.setInterval(kEscapeWaitMs);
    connect(&m_escapeWait, &QTimer::timeout, this, [this] {
        for (const KeyPress& press : m_keys.Flush()) {
            OnKey(press);
        }
    });
    m_drawSoon.setSingleShot(true);
    m_drawSoon.setInterval(0);
    connect(&m_drawSoon, &QTimer::timeout, this, &AdjustControl::Draw);
    connect(&m_session, &ServiceSession::Written, this, &AdjustControl::OnWritten);
    connect(&m_session, &ServiceSession::Settled, this, [this] {
        m_writing = false;
        m_drawSoon.start();
        TryFinish();
    });
    // The session notices a lost line itself and ends its editing; the screen then ends.
    connect(&link.Com(), &SerialControl::PortLost, this, [this] { Leave(false); });
    m_run.OnInterrupt([this] { Leave(false); });
}

AdjustControl::~AdjustControl() {
    m_run.OnInterrupt({});
    m_run.FrontEnd().Divert({});
}

bool AdjustControl::Start() {
    m_terminal = std::make_unique<FullScreenTerminal>();
    if (!m_terminal->Taken()) {
        m_result.problem = QCoreApplication::translate(
            "Adjust",
            "The terminal's modes cannot be set, so adjust cannot take it; nothing was "
            "changed. Run velmora write VALUE instead.");
        m_terminal.reset();
        m_done = true;
        return false;
    }
    connect(m_terminal.get(), &FullScreenTerminal::Typed, this, &AdjustControl::OnTyped);
    connect(m_terminal.get(), &FullScreenTerminal::Resized, this, &AdjustControl::Draw);
    // A terminal that hung up has no one to ask.
    connect(m_terminal.get(), &FullScreenTerminal::Closed, this, [this] { Leave(true); });
    m_run.FrontEnd().Divert([this](const QString& line) {
        m_lines << line;
        if (m_lines.size() > kKeptLines) {
            m_lines.removeFirst();
        }
        m_drawSoon.start();
    });
    m_session.TakeOver(m_result.block);
    Draw();
    return true;
}

void AdjustControl::OnTyped(const QByteArray& bytes) {
    m_escapeWait.stop();
    for (const KeyPress& press : m_keys.Feed(bytes)) {
        OnKey(press);
    }
    if (m_keys.Holding()) {
        m_escapeWait.start();
    }
}

void AdjustControl::OnKey(const KeyPress& press) {
    if (m_leaving) {
        return;
    }
    if (!m_question.isEmpty()) {
        OnQuestion(press);
        return;
    }
    if (const std::optional<int> to = SteppedValue(press.key, m_session.ContrastValue())) {
        m_typed.clear();
        Show(*to);
        return;
    }
    switch (press.key) {
        case Key::Enter:
            if (!m_typed.isEmpty()) {
                // The box takes the text or refuses it, as the window's does.
                const QString typed = m_typed;
                m_typed.clear();
                m_view.SetContrastText(typed);
            }
            return;
        case Key::Backspace:
            m_typed.chop(1);
            m_drawSoon.start();
            return;
        case Key::Escape:
            // Escape first drops what was typed, then leaves.
            if (!m_typed.isEmpty()) {
                m_typed.clear();
                m_drawSoon.start();
                return;
            }
            AskToLeave(false);
            return;
        case Key::CtrlC:
            AskToLeave(true);
            return;
        case Key::Character:
            break;
        default:
            return;
    }
    const char c = press.character;
    if (c >= '0' && c <= '9') {
        if (m_typed.size() < kMostDigits) {
            m_typed += QLatin1Char(c);
            m_drawSoon.start();
        }
    } else if (IsLetter(press, 'w')) {
        m_typed.clear();
        m_writing = true;
        m_session.WriteContrastButton_Click();
        m_drawSoon.start();
    } else if (IsLetter(press, 'u')) {
        m_typed.clear();
        Show(m_readAtStart);
    } else if (IsLetter(press, 'q')) {
        AskToLeave(false);
    }
}

void AdjustControl::OnQuestion(const KeyPress& press) {
    const bool yes = press.key == Key::CtrlC || IsLetter(press, 'y');
    const bool no = press.key == Key::Escape || IsLetter(press, 'n');
    if (yes) {
        m_question.clear();
        Leave(m_questionInterrupts || press.key == Key::CtrlC);
    } else if (no) {
        m_question.clear();
        m_drawSoon.start();
    }
}

void AdjustControl::Show(int value) {
    m_view.SetContrastText(QString::number(value));
}

int AdjustControl::Stored() const {
    return ContrastOf(m_result.block);
}

void AdjustControl::AskToLeave(bool interrupt) {
    const int shown = m_session.ContrastValue();
    if (shown == Stored()) {
        Leave(interrupt);
        return;
    }
    m_questionInterrupts = interrupt;
    m_question = QCoreApplication::translate(
                     "Adjust", "Contrast %1 is not written; the phone keeps %2. Leave? (y/n)")
                     .arg(shown)
                     .arg(Stored());
    m_drawSoon.start();
}

void AdjustControl::Leave(bool interrupt) {
    if (m_done) {
        return;
    }
    if (!m_leaving) {
        m_result.interrupted = interrupt;
    }
    m_leaving = true;
    m_drawSoon.start();
    TryFinish();
}

void AdjustControl::TryFinish() {
    if (!m_leaving || m_done || m_session.Busy()) {
        return;
    }
    m_done = true;
    m_drawSoon.stop();
    m_escapeWait.stop();
    m_terminal.reset();
    m_run.FrontEnd().Divert({});
    // What was shown on the screen stays in the terminal's scrollback, after the shell's,
    // written as the run writes its lines when no screen is up.
    for (const QString& line : m_lines) {
        WriteText(stderr, line + QLatin1Char('\n'));
    }
    // Raised from the event loop: the session is still inside the handler that got here.
    QTimer::singleShot(0, this, &AdjustControl::Finished);
}

void AdjustControl::OnWritten(const CheckedWrite& write) {
    if (write.write.Complete()) {
        m_result.written = true;
    }
    if (write.write.commitSent) {
        m_result.verified = write.Verified();
    }
    if (write.readBack.whole) {
        m_result.block = write.readBack.block;
    }
}

void AdjustControl::Draw() {
    if (!m_terminal) {
        return;
    }
    AdjustPicture p;
    p.port = m_run.Line().port;
    p.speed = SpeedOf(m_link.Com());
    p.value = m_session.ContrastValue();
    p.stored = Stored();
    p.readAtStart = m_readAtStart;
    p.typed = m_typed;
    p.guidance = m_view.Guidance();
    p.question = m_question;
    p.messages = m_lines;
    if (m_link.Com().Lost()) {
        p.state = PhoneState::Lost;
    } else if (m_leaving) {
        p.state = PhoneState::Leaving;
    } else if (m_writing) {
        p.state = PhoneState::Writing;
    } else if (m_session.Busy()) {
        p.state = PhoneState::Sending;
    }
    m_terminal->Draw(AdjustScreenLines(p, m_terminal->Size()));
}

}  // namespace velmora
