#include "console/console_front_end.h"

#include <QCoreApplication>

#include "session/guidance.h"
#include "session/status_texts.h"

namespace velmora {

namespace {

const QString kPrefix = QString::fromLatin1(kStderrPrefix);

}  // namespace

Answer PolicyAnswer(const Message& message, int retriedSoFar, int retries) {
    if (message.buttons != MessageButtons::AbortRetryIgnore) {
        return Answer::Ok;
    }
    // Rounds of retries are for answers that came wrong; a phone that sent nothing at all
    // to five sends is off or not on the line, and more rounds would only delay saying so.
    if (message.unanswered) {
        return Answer::Abort;
    }
    return retriedSoFar < retries ? Answer::Retry : Answer::Abort;
}

QString GuidanceLine(const QString& guidance, qint64 msLeft) {
    if (msLeft <= 0) {
        return guidance;
    }
    const qint64 seconds = (msLeft + kMsPerSecond - 1) / kMsPerSecond;
    QString text = guidance;
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return QCoreApplication::translate("Console", "%1 (%2 s left)").arg(text).arg(seconds);
}

QString ConsoleMessageText(const Message& message) {
    const MessageSubject& s = message.subject;
    if (s.verb.isEmpty()) {
        return message.text;
    }
    // Whole sentences for each verb, as the box has them.
    const char* text = s.verb == QLatin1String("writing")
                           ? QT_TRANSLATE_NOOP("Console",
                                               "Writing block %1: the phone gave no good answer "
                                               "to %2 (error №%3).")
                           : QT_TRANSLATE_NOOP("Console",
                                               "Reading block %1: the phone gave no good answer "
                                               "to %2 (error №%3).");
    return QCoreApplication::translate("Console", text)
        .arg(s.block)
        .arg(s.request)
        .arg(s.errorNumber);
}

QString ProgressForStatus(const QString& statusText) {
    if (statusText == QLatin1String(status::kScanning)) {
        return QCoreApplication::translate("Console", "scanning for the phone's boot ROM");
    }
    if (statusText == QLatin1String(status::kSendingBoot)) {
        return QCoreApplication::translate("Console", "boot ROM answered, sending the loader");
    }
    if (statusText == QLatin1String(status::kGettingInfo)) {
        return QCoreApplication::translate("Console", "loader accepted, getting info");
    }
    // The command says in its own words that the service mode is ready and that it stopped.
    if (statusText == QLatin1String(status::kServiceReady) ||
        statusText == QLatin1String(status::kStopped) ||
        statusText == QLatin1String(status::kReady)) {
        return {};
    }
    return statusText;
}

ConsoleFrontEnd::ConsoleFrontEnd(Sink err, bool quiet, int retries)
    : m_err(std::move(err)), m_quiet(quiet), m_retries(retries) {}

void ConsoleFrontEnd::SetStage(RunStage stage) {
    if (stage == m_stage) {
        return;
    }
    m_stage = stage;
    if (m_onStage) {
        m_onStage(stage);
    }
}

void ConsoleFrontEnd::SetStatusText(const QString& text) {
    SetStage(StageOfStatus(text, m_stage));
    const QString line = ProgressForStatus(text);
    if (!line.isEmpty()) {
        Progress(line);
    }
}

void ConsoleFrontEnd::SetGuidance(const QString& text) {
    // At a bench there is no Init button: the hint names the start of the command instead.
    m_guidance = text == guidance::Text(guidance::kNoAnswerHint)
                     ? QCoreApplication::translate(
                           "Console",
                           "The phone must be off when the command starts. Check the "
                           "cable and the port.")
                     : text;
    RepeatGuidance();
}

void ConsoleFrontEnd::RepeatGuidance() {
    if (m_guidance.isEmpty() || m_quiet) {
        return;
    }
    const qint64 left = m_probeDeadline.isForever() ? 0 : m_probeDeadline.remainingTime();
    Write(GuidanceLine(m_guidance, left));
}

Answer ConsoleFrontEnd::AnswerMessage(const Message& message) {
    if (message.buttons == MessageButtons::Ok && message.subject.errorNumber != 0) {
        m_endedOn = message.subject;
    } else {
        Problem(ConsoleMessageText(message));
    }
    int& retried = m_retried[message.text];
    const Answer answer = PolicyAnswer(message, retried, m_retries);
    if (answer == Answer::Retry) {
        ++retried;
        Write(QCoreApplication::translate("Console", "retrying (round %1 of %2)")
                  .arg(retried)
                  .arg(m_retries));
    } else if (answer == Answer::Abort && message.unanswered) {
        Write(QCoreApplication::translate(
            "Console",
            "giving up: the phone sent nothing at all, so it is not retried (is it switched "
            "on, and is the cable in?)"));
    } else if (answer == Answer::Abort) {
        Write(m_retries == 0 ? QCoreApplication::translate("Console", "giving up (--retries 0)")
                             : QCoreApplication::translate(
                                   "Console", "giving up after %1 rounds of retries (--retries)")
                                   .arg(m_retries));
    }
    return answer;
}

QCoro::Task<Answer> ConsoleFrontEnd::Ask(const Message& message) {
    co_return AnswerMessage(message);
}

void ConsoleFrontEnd::EndProgram() {
    m_ended = true;
}

void ConsoleFrontEnd::Progress(const QString& line) {
    if (!m_quiet) {
        Write(line);
    }
}

void ConsoleFrontEnd::Problem(const QString& text) {
    // A box's text may run over lines (the block errors end in "\r\n" and a second line;
    // the permission message ends in the command to run). The lines after the first are
    // indented under it, not prefixed, so that a command among them can be copied as it is.
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = plain.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == 0) {
            Write(lines[i]);
        } else if (const Sink& out = m_diverted ? m_diverted : m_err) {
            out(QString(kPrefix.size(), QLatin1Char(' ')) + lines[i]);
        }
    }
}

void ConsoleFrontEnd::Write(const QString& line) const {
    if (const Sink& out = m_diverted ? m_diverted : m_err) {
        out(kPrefix + line);
    }
}

}  // namespace velmora
