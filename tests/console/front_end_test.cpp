// The console in place of the window: what it writes, how it answers the session's boxes,
// and what a Ctrl-C may still do at each stage.
#include <gtest/gtest.h>

#include <QCoroTask>

#include "console/console_front_end.h"
#include "session/guidance.h"
#include "session/messages.h"

namespace velmora {
namespace {

// Drives the console front end with boxes, status texts and guidance, and compares the lines it
// hands to its sink; the free functions for answers, countdown and interrupts are checked from
// tables. No port or phone takes part. Make gives each front end a sink that appends to the
// fixture's list, so the order and number of lines can be checked too. The front end keeps its
// retry counts, stage and guidance between calls, so the order of calls within a test matters.
// This helper builds the box that most retry checks ask about.
Message WriteChunkError() {
    return BlockErrorMessage(16, QStringLiteral("WBlockDataQuery"), QStringLiteral("writing"),
                             5007);
}

TEST(AnswerPolicy, RetriesAsOftenAsAskedThenAbortsAndNeverSkips) {
    struct Row {
        int retriedSoFar;
        int retries;
        Answer answer;
    };
    // Retry holds while the rounds used are fewer than those allowed: 1 of 2 leaves one more, 2 of
    // 2 leaves none. With 0 allowed the first answer is already Abort, and a count past the limit,
    // 5 of 2, aborts as well.
    const Row rows[] = {
        {0, 2, Answer::Retry}, {1, 2, Answer::Retry}, {2, 2, Answer::Abort},
        {0, 0, Answer::Abort}, {5, 2, Answer::Abort},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(PolicyAnswer(WriteChunkError(), r.retriedSoFar, r.retries), r.answer)
            << r.retriedSoFar << " of " << r.retries;
    }
    // Even where the window's default button is Ignore.
    ASSERT_EQ(WriteChunkError().defaultButton, Answer::Ignore);
    // Two rounds are left here, yet a fatal box gets Ok: the retry count has no say in it.
    EXPECT_EQ(PolicyAnswer(FatalMessage(QStringLiteral("Error")), 0, 2), Answer::Ok);
}

class FrontEnd : public ::testing::Test {
protected:
    // The sink keeps a pointer to the fixture, so the front end must not outlive it; the tests
    // hold it as a local.
    ConsoleFrontEnd Make(bool quiet, int retries) {
        return ConsoleFrontEnd([this](const QString& line) { lines << line; }, quiet, retries);
    }

    // Gathers the lines of every front end made in one test, so a test that makes several has to
    // clear it between them.
    QStringList lines;
};

TEST_F(FrontEnd, EachQuestionIsRetriedItsOwnRoundsThenAbortedAndSaysSo) {
    ConsoleFrontEnd ui = Make(false, 2);
    const Message chunk = WriteChunkError();
    const Message commit =
        BlockErrorMessage(17, QStringLiteral("WBlockOKQuery"), QStringLiteral("writing"), 5007);
    // The two questions concern the same block and differ in error number and request. The chunk
    // gets Retry, Retry, Abort, while the commit still has its second round after the chunk has
    // given up. One count for both would already abort at the third call.
    EXPECT_EQ(ui.AnswerMessage(chunk), Answer::Retry);
    EXPECT_EQ(ui.AnswerMessage(commit), Answer::Retry);
    EXPECT_EQ(ui.AnswerMessage(chunk), Answer::Retry);
    EXPECT_EQ(ui.AnswerMessage(chunk), Answer::Abort);
    EXPECT_EQ(ui.AnswerMessage(commit), Answer::Retry);

    // What failed, in the command line's words, then the choice made.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("velmora: Writing block 5007: the phone gave no good "
                                       "answer to WBlockDataQuery (error №16)."));
    EXPECT_EQ(lines[1], QStringLiteral("velmora: retrying (round 1 of 2)"));
    // Looked for anywhere in the list, because the commit's own lines stand between the chunk's.
    EXPECT_TRUE(
        lines.contains(QStringLiteral("velmora: giving up after 2 rounds of retries (--retries)")));
}

TEST_F(FrontEnd, TheSessionsAskIsAnsweredAtOnceByThePolicy) {
    ConsoleFrontEnd ui = Make(false, 1);
    // Asked through the base type, as a session would ask. The two calls share one retry count
    // although each builds its message afresh, so a question is known by its content and not by
    // the object.
    SessionUi& session = ui;
    EXPECT_EQ(QCoro::waitFor(session.Ask(WriteChunkError())), Answer::Retry);
    EXPECT_EQ(QCoro::waitFor(session.Ask(WriteChunkError())), Answer::Abort);
}

TEST_F(FrontEnd, StatusTextsBecomeProgressLinesAndStages) {
    ConsoleFrontEnd ui = Make(false, 2);
    QList<RunStage> changes;
    // Set before the first status text so that no change is missed. The starting stage, Opening,
    // is not reported, and the list below therefore begins with Probing.
    ui.OnStage([&](RunStage s) { changes << s; });
    EXPECT_EQ(ui.Stage(), RunStage::Opening);
    ui.SetStatusText(QStringLiteral("Scanning..."));
    EXPECT_EQ(ui.Stage(), RunStage::Probing);
    ui.SetStatusText(QStringLiteral("Sending service boot..."));
    EXPECT_EQ(ui.Stage(), RunStage::Uploading);
    ui.SetStatusText(QStringLiteral("Getting info..."));
    EXPECT_EQ(ui.Stage(), RunStage::InService);
    // This text and the next leave the stage at InService: neither reports a change nor adds a
    // line, as the whole-list comparisons below confirm.
    ui.SetStatusText(QStringLiteral("Service mode ready."));
    ui.SetStatusText(QStringLiteral("Stopped."));
    EXPECT_EQ(ui.Stage(), RunStage::InService);
    EXPECT_EQ(changes,
              QList<RunStage>({RunStage::Probing, RunStage::Uploading, RunStage::InService}));
    EXPECT_EQ(lines, QStringList({"velmora: scanning for the phone's boot ROM",
                                  "velmora: boot ROM answered, sending the loader",
                                  "velmora: loader accepted, getting info"}));
}

TEST_F(FrontEnd, QuietSilencesProgressAndPromptsButNotProblems) {
    // With no retries allowed the box below is aborted at its first asking, so its two lines are
    // the failure and the giving up, without a retry line between.
    ConsoleFrontEnd ui = Make(true, 0);
    ui.SetStatusText(QStringLiteral("Scanning..."));
    ui.SetGuidance(QString::fromLatin1(guidance::kSwitchPhoneOn));
    ui.Progress(QStringLiteral("block read"));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(ui.AnswerMessage(WriteChunkError()), Answer::Abort);
    ui.Problem(QStringLiteral("The port COM1 cannot be opened."));
    EXPECT_EQ(lines, QStringList({"velmora: Writing block 5007: the phone gave no good answer to "
                                  "WBlockDataQuery (error №16).",
                                  "velmora: giving up (--retries 0)",
                                  "velmora: The port COM1 cannot be opened."}));
}

TEST_F(FrontEnd, PromptCountsDownToTheProbesDeadline) {
    ConsoleFrontEnd ui = Make(false, 2);
    ui.SetGuidance(QString::fromLatin1(guidance::kSwitchPhoneOn));
    // By the time the guidance is repeated slightly less than 60000 ms are left, and rounding up
    // still gives 60. The expected text holds until a full second has passed.
    ui.StartProbeClock(QDeadlineTimer(60 * 1000));
    ui.RepeatGuidance();
    // Clearing writes no line itself, and it leaves the running clock with nothing to repeat.
    ui.SetGuidance({});
    ui.RepeatGuidance();  // cleared: nothing more
    EXPECT_EQ(lines, QStringList({"velmora: Switch the phone on now.",
                                  "velmora: Switch the phone on now (60 s left)"}));
}

TEST(GuidanceLine, RoundsTheTimeLeftUp) {
    const QString g = QString::fromLatin1(guidance::kSwitchPhoneOn);
    EXPECT_EQ(GuidanceLine(g, 60000), QStringLiteral("Switch the phone on now (60 s left)"));
    // 59001 ms is 59 s and a bit, so it counts as 60; 1 ms likewise counts as 1, so a line with
    // time left does not say 0 s. At exactly 0 the count is dropped and the plain sentence is
    // used.
    EXPECT_EQ(GuidanceLine(g, 59001), QStringLiteral("Switch the phone on now (60 s left)"));
    EXPECT_EQ(GuidanceLine(g, 1), QStringLiteral("Switch the phone on now (1 s left)"));
    EXPECT_EQ(GuidanceLine(g, 0), QStringLiteral("Switch the phone on now."));
}

TEST_F(FrontEnd, EndOfTheProgramIsRecordedNotCarriedOut) {
    ConsoleFrontEnd ui = Make(false, 2);
    EXPECT_EQ(ui.AnswerMessage(FatalMessage(QStringLiteral("Error №2 (&HA5)..."))), Answer::Ok);
    // Answering the fatal box is not yet the end: only EndProgram sets the mark, and it writes no
    // line of its own. The test going on after it shows that the process is not ended.
    EXPECT_FALSE(ui.Ended());
    ui.EndProgram();
    EXPECT_TRUE(ui.Ended());
    EXPECT_EQ(lines, QStringList({"velmora: Error №2 (&HA5)..."}));
    // This box was made without a subject, so there is nothing to keep and its text was written at
    // once. The fatal boxes in the table below carry a subject and go the other way.
    EXPECT_FALSE(ui.EndedOn());
}

// The boxes a command can meet, as the session asks them: the console writes what failed
// in its own words, without the window's buttons and steps (retry, skip, abort, Init) or
// the box's notation of a byte (&HA5). A box the program ends on is kept, not written: the
// command's last line tells it with what to do next.
TEST_F(FrontEnd, BoxesAreToldInTheCommandLinesWords) {
    struct Row {
        const char* name;
        Message box;
        const char* line;  // empty: nothing written, the box is kept for the last line
    };
    // The first four boxes are questions and are written when answered; the last two are fatal
    // with a subject and are kept. The block of -3 checks that the sign survives into the line.
    const Row rows[] = {
        {"block info read",
         BlockErrorMessage(5, QStringLiteral("BlockInfoQuery"), QStringLiteral("reading"), 5007),
         "Reading block 5007: the phone gave no good answer to BlockInfoQuery (error №5)."},
        {"chunk read",
         BlockErrorMessage(6, QStringLiteral("BlockDataQuery"), QStringLiteral("reading"), 5007),
         "Reading block 5007: the phone gave no good answer to BlockDataQuery (error №6)."},
        {"write announcement",
         BlockErrorMessage(15, QStringLiteral("WBlockInfoQuery"), QStringLiteral("writing"), 5007),
         "Writing block 5007: the phone gave no good answer to WBlockInfoQuery (error №15)."},
        {"commit of a negative block",
         BlockErrorMessage(17, QStringLiteral("WBlockOKQuery"), QStringLiteral("writing"), -3),
         "Writing block -3: the phone gave no good answer to WBlockOKQuery (error №17)."},
        {"loader not confirmed",
         FatalMessage(QStringLiteral("Error №2 (&HA5)..."),
                      MessageSubject::Error(2, QStringLiteral("&HA5"))),
         ""},
        {"live contrast",
         FatalMessage(QStringLiteral("Error №7 (SetContrastQuery)..."),
                      MessageSubject::Error(7, QStringLiteral("SetContrastQuery"))),
         ""},
    };
    for (const Row& r : rows) {
        // The list belongs to the fixture and the front end to the row: clearing one and making
        // the other anew keeps a row's lines, retry counts and kept box out of the next.
        lines.clear();
        ConsoleFrontEnd ui = Make(false, 0);
        ui.AnswerMessage(r.box);
        const QString all = lines.join(QLatin1Char('\n'));
        // Searched for in all the lines of the row joined together, so the line that tells the
        // choice made is held to the same wording as the failure.
        for (const char* windowWords : {"skip this block", "retry reading", "retry writing",
                                        "abort whole", "Init", "&H", "...", "\r"}) {
            EXPECT_FALSE(all.contains(QLatin1String(windowWords)))
                << r.name << ": " << all.toStdString();
        }
        if (*r.line == '\0') {
            EXPECT_TRUE(lines.isEmpty()) << r.name << ": " << all.toStdString();
            // Has to stop the test here, since the next two lines reach through the result. They
            // compare the number and the request, which the command's last line needs.
            ASSERT_TRUE(ui.EndedOn()) << r.name;
            EXPECT_EQ(ui.EndedOn()->errorNumber, r.box.subject.errorNumber) << r.name;
            EXPECT_EQ(ui.EndedOn()->request, r.box.subject.request) << r.name;
        } else {
            ASSERT_FALSE(lines.isEmpty()) << r.name;
            // Only the first line is compared: with 0 retries a second one follows, saying that
            // the run gives up.
            EXPECT_EQ(lines[0], QStringLiteral("velmora: ") + QString::fromUtf8(r.line)) << r.name;
            EXPECT_FALSE(ui.EndedOn()) << r.name;
        }
    }
}

TEST(InterruptRules, WhatACtrlCMayStillDoAtEachStage) {
    struct Row {
        RunStage stage;
        InterruptAction action;
        const char* says;
    };
    // The commit is the turning point. Up to Probing the port can be closed at once; from
    // Uploading the phone has to be told to quit first, and while Writing the commit is also held
    // back. Once Committed, the check goes on to its end, and at Ending the closing already under
    // way carries on.
    const Row rows[] = {
        {RunStage::Opening, InterruptAction::CloseNow, "only probes were sent"},
        {RunStage::Probing, InterruptAction::CloseNow, "only probes were sent"},
        {RunStage::Uploading, InterruptAction::StopThenQuit, "Nothing was written"},
        {RunStage::InService, InterruptAction::StopThenQuit, "service mode"},
        {RunStage::Writing, InterruptAction::NoCommitThenQuit, "nothing was stored"},
        {RunStage::Committed, InterruptAction::FinishCheck, "the check is finished first"},
        {RunStage::Ending, InterruptAction::CarryOn, "being closed"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(OnInterrupt(r.stage), r.action) << static_cast<int>(r.stage);
        EXPECT_TRUE(InterruptNote(r.stage).contains(QString::fromUtf8(r.says)))
            << InterruptNote(r.stage).toStdString();
    }
}

TEST(InterruptRules, TheConsolesCloseEndsAtOnceSayingWhatASecondCtrlCSays) {
    // The same consequences at each stage, only the cause told differently.
    const QString again = QStringLiteral("Interrupted again: ending at once");
    const QString closed = QStringLiteral("The console was closed: ending at once");
    for (const RunStage stage :
         {RunStage::Opening, RunStage::Probing, RunStage::Uploading, RunStage::InService,
          RunStage::Writing, RunStage::Committed, RunStage::Ending}) {
        // Whether the quit request went out may change what the note says, so both values are
        // tried at each of the seven stages, 14 pairs in all.
        for (const bool quitSent : {true, false}) {
            const QString afterSignal = EndedAtOnceNote(stage, quitSent, AtOnceCause::SecondSignal);
            const QString afterClose = EndedAtOnceNote(stage, quitSent, AtOnceCause::ConsoleClosed);
            // These two must hold before the comparison below, which cuts each note by the length
            // of its opening.
            ASSERT_TRUE(afterSignal.startsWith(again)) << afterSignal.toStdString();
            ASSERT_TRUE(afterClose.startsWith(closed)) << afterClose.toStdString();
            // The openings differ in length, so each note is cut by its own; what remains has to
            // match to the last character.
            EXPECT_EQ(afterClose.mid(closed.size()), afterSignal.mid(again.size()))
                << static_cast<int>(stage) << " " << quitSent;
        }
    }
}

}  // namespace
}  // namespace velmora
