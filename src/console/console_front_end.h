#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

#include "console/run_stage.h"
#include "session/session_ui.h"

namespace velmora {

// Every line the program writes on stderr begins so, as the lines of other tools do in a
// bench's log.
inline constexpr char kStderrPrefix[] = "velmora: ";

// The probe's clock, counted in milliseconds and told in seconds.
inline constexpr int kMsPerSecond = 1000;

// What the command line answers where the window would show a box: Retry as long as this
// question has been retried fewer than `retries` times, then Abort; Abort at once when the
// phone sent no byte at all in that round. Never Ignore: a write must not skip a chunk. OK
// boxes get OK.
Answer PolicyAnswer(const Message& message, int retriedSoFar, int retries);

// "Switch the phone on now (42 s left)"; the plain guidance once no time is left to tell.
QString GuidanceLine(const QString& guidance, qint64 msLeft);

// A box's text in the command line's words: a block's box names the block, the request and
// the error's number, and leaves out the window's buttons (Retry, skip, abort), which the
// console answers itself. Other boxes keep their text.
QString ConsoleMessageText(const Message& message);

// The progress line for a status text of the session ("boot ROM answered, sending the
// loader"); empty for texts the command reports in its own words.
QString ProgressForStatus(const QString& statusText);

// The console in place of the window: the session's status texts become progress lines on
// stderr (none with -q), guidance becomes the prompt with the time left, a message box is
// written out in the console's words and answered by PolicyAnswer (a box the program ends on
// that names an error is kept for the command's last line, which says it with what to do
// next), and the end of the program is recorded for the
// command to report. Lines go to `err` one at a time, without their line break.
class ConsoleFrontEnd final : public SessionUi {
public:
    using Sink = std::function<void(const QString& line)>;

    ConsoleFrontEnd(Sink err, bool quiet, int retries);

    // What the session asks of its front end. A box is answered at once.
    void SetStatusText(const QString& text) override;
    void SetGuidance(const QString& text) override;
    QCoro::Task<Answer> Ask(const Message& message) override;
    void EndProgram() override;

    // The answer Ask gives, and the lines it writes.
    Answer AnswerMessage(const Message& message);

    // The command's own lines: progress (silenced by -q) and problems (always shown).
    void Progress(const QString& line);
    void Problem(const QString& text);

    // The probe has this long before --wait runs out; the prompt counts down to it.
    void StartProbeClock(QDeadlineTimer deadline) { m_probeDeadline = deadline; }
    // Writes the prompt again with the time now left (a timer calls it while probing).
    void RepeatGuidance();

    // While set, the lines go to sink instead (a full-screen terminal shows them); an empty
    // one puts them back on err.
    void Divert(Sink sink) { m_diverted = std::move(sink); }

    RunStage Stage() const { return m_stage; }
    void SetStage(RunStage stage);
    // Called with every change of stage, by a status text or by SetStage.
    void OnStage(std::function<void(RunStage)> listener) { m_onStage = std::move(listener); }

    // The session ended the program (a failure it cannot go on from): exit 76.
    bool Ended() const { return m_ended; }
    // The error of the box the program ended on, when it named one.
    const std::optional<MessageSubject>& EndedOn() const { return m_endedOn; }

private:
    void Write(const QString& line) const;

    Sink m_err;
    Sink m_diverted;
    std::function<void(RunStage)> m_onStage;
    bool m_quiet = false;
    int m_retries = 0;
    QHash<QString, int> m_retried;  // by the question's text
    QString m_guidance;
    QDeadlineTimer m_probeDeadline{QDeadlineTimer::Forever};
    RunStage m_stage = RunStage::Opening;
    std::optional<MessageSubject> m_endedOn;
    bool m_ended = false;
};

}  // namespace velmora
