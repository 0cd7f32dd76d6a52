/*
 * Drives the session's contrast handlers as the window would and checks what reaches the phone,
 * the slider, the text box and the stored block. A change of the text is turned into a number and,
 * if accepted, moves the slider and goes out as a live command; arrow keys, slider, focus loss and
 * reading a block all work by changing that text. A write puts the last accepted value into a copy
 * of the block read before. While a command waits for its answer, new values are merged and clicks
 * are held back until the wait is over. Tests call Forget after their preparations so that the
 * logs hold only the step under test.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <optional>

#include "support/case_name.h"
#include "support/session_fixture.h"

namespace velmora::test {
namespace {

constexpr int kUp = 38;
constexpr int kDown = 40;

// Block 5007 as the phone holds it, with the contrast first.
QByteArray Block(std::uint8_t first) {
    QByteArray b = Hex("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 01 02 03 04 05 06");
    b[0] = static_cast<char>(first);
    return b;
}

// The session in its Service ready state, its window's text box wired to the change
// handler as the window does it.
class Editing : public SessionTest {
protected:
    // The handlers write fractions in the default locale, so the tests fix it; otherwise "13.5"
    // could come out as "13,5" on another machine. The default is shared by the whole process, so
    // the destructor has to put it back.
    Editing() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~Editing() override { QLocale::setDefault(m_locale); }

    void SetUp() override { ReachReady(); }

    // Block 5007 as the phone holds it, read by the session's own read handler.
    void ReadBlock(const QByteArray& data) {
        phone.ContrastBlock().data = data;
        ClickRead();
        ASSERT_EQ(session.CurrentBlock().Data, data) << "the read handler did not read the block";
        Forget();
    }

    // The user's edits; they may be refused and ask for no work.
    void Edit(const char* text) {
        Handle([&] { view.Type(QString::fromUtf8(text)); });
    }
    void Key(int key) {
        Handle([&] { session.ContrastText_KeyDown(key); });
    }
    QList<int> Sent() const { return phone.LiveValues(); }

    // The data of the one block the phone stored since the log was cleared.
    QByteArray Committed() const {
        EXPECT_EQ(phone.committed.size(), 1);
        return phone.committed.value(0).data;
    }

private:
    // Member initializers run before the constructor's body, so this still holds the locale that
    // was in force before the test changed it.
    QLocale m_locale = QLocale();
};

struct TextCase {
    const char* text;
    std::optional<int> accepted;
};

class EditingTexts : public Editing, public ::testing::WithParamInterface<TextCase> {};

TEST_P(EditingTexts, AcceptedTextsMoveTheSliderAndGoToThePhone) {
    const TextCase& c = GetParam();
    // Starting from 20 makes a refusal visible: the slider and the value must still be 20
    // afterwards, while the box keeps the refused text.
    Edit("20");
    Forget();
    Edit(c.text);
    EXPECT_EQ(view.ContrastText(), QString::fromLatin1(c.text));
    if (c.accepted) {
        EXPECT_EQ(Sent(), QList<int>{*c.accepted});
        EXPECT_EQ(view.SliderValue(), *c.accepted);
        EXPECT_EQ(session.ContrastValue(), *c.accepted);
    } else {
        EXPECT_TRUE(Sent().isEmpty());
        EXPECT_EQ(view.SliderValue(), 20);
        EXPECT_EQ(session.ContrastValue(), 20);
    }
    EXPECT_TRUE(view.messages.isEmpty());
}

// Halves round to the even neighbour: 12.5 gives 12, 13.5 gives 14, and 63.5 would give 64 and is
// refused. A negative number is refused even where it would round to 0, as -0.3 would. Text
// without a leading number counts as 0, blanks inside a number are skipped, and under this locale
// "13,5" ends at the comma and gives 13. Numbers too large for a double are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, EditingTexts,
    ::testing::Values(TextCase{"12.5", 12}, TextCase{"13.5", 14}, TextCase{"63.4", 63},
                      TextCase{"1e1", 10}, TextCase{"63", 63}, TextCase{"0", 0},
                      TextCase{"62.5", 62}, TextCase{"1.5", 2}, TextCase{"abc", 0}, TextCase{"", 0},
                      TextCase{"&H3F", 63}, TextCase{"&O77", 63}, TextCase{" 4 5", 45},
                      TextCase{"5.", 5}, TextCase{".5", 0}, TextCase{"13,5", 13}, TextCase{"-0", 0},
                      TextCase{"63.5", std::nullopt}, TextCase{"64", std::nullopt},
                      TextCase{"-1", std::nullopt}, TextCase{"-0.3", std::nullopt},
                      TextCase{"&H40", std::nullopt}, TextCase{"1e400", std::nullopt},
                      TextCase{"-1e400", std::nullopt}),
    [](const auto& info) { return TypedName(info.param.text); });

TEST_F(Editing, ADisabledBoxSendsNothing) {
    Edit("20");
    Forget();
    view.SetEnabled(Control::ContrastText, false);
    // The text still changes, so it is the box's disabled state that has to keep the value from
    // being taken up.
    Edit("30");
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(view.SliderValue(), 20);
    EXPECT_EQ(session.ContrastValue(), 20);
}

TEST_F(Editing, EveryAcceptedChangeSends) {
    Edit("4");
    Edit("45");
    EXPECT_EQ(Sent(), (QList<int>{4, 45}));
    EXPECT_EQ(session.ContrastValue(), 45);
    EXPECT_EQ(view.SliderValue(), 45);
    // "45.0" has the value 45 again and is sent all the same: a changed text is enough, the value
    // need not differ.
    Edit("45.0");
    EXPECT_EQ(Sent(), (QList<int>{4, 45, 45}));
    EXPECT_EQ(com.Writes().value(1), Hex("05 02 07 10 2D"));
}

TEST_F(Editing, AWrongAnswerEndsTheProgramAndNothingMoreIsSent) {
    // The header is sound, 05 ^ 01 = 04, but the code is 11 where the command sent 10. A wrong
    // answer ends the program, whereas an unanswered live command, as in DuringALiveCommand, lets
    // the session go on.
    phone.Always(Req::Contrast, {Hex("05 01 04 11")});
    Edit("5");
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0].text, QStringLiteral("Error №7 (SetContrastQuery)..."));
    EXPECT_EQ(view.EndProgramCalls(), 1);
    // After the end has been asked for, neither a typed value nor a key may reach the phone or
    // raise a second box.
    Edit("6");
    Key(kUp);
    EXPECT_EQ(Sent(), QList<int>{5});
    EXPECT_EQ(view.messages.size(), 1);
}

struct KeyCase {
    const char* name;
    const char* start;
    int key;
    bool comma;  // the user's locale writes fractions with a comma
    const char* text;
    std::optional<int> sent;
};

class EditingKeys : public Editing, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditingKeys, ArrowsStepTheTextByOne) {
    const KeyCase& c = GetParam();
    Edit(c.start);
    // Taken after the start text, because a text such as "70" is itself refused and leaves the
    // earlier value in place.
    const std::int16_t before = session.ContrastValue();
    const int sliderBefore = view.SliderValue();
    Forget();
    if (c.comma) {
        // The locale changes after the start text, so only the key handler sees it. It writes 62.5
        // + 1 as "63,5", which is read up to the comma and accepted as 63; with a point the same
        // step gives 63.5 and is refused.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    Key(c.key);
    EXPECT_EQ(view.ContrastText(), QString::fromLatin1(c.text));
    if (c.sent) {
        EXPECT_EQ(Sent(), QList<int>{*c.sent});
        EXPECT_EQ(session.ContrastValue(), *c.sent);
        EXPECT_EQ(view.SliderValue(), *c.sent);
    } else {
        EXPECT_TRUE(Sent().isEmpty());
        EXPECT_EQ(session.ContrastValue(), before);
        EXPECT_EQ(view.SliderValue(), sliderBefore);
    }
}

// Up steps from values below 63 and Down from values above 0; otherwise the text is left alone.
// The stepped text is written even when its value is then refused: 0.5 becomes "-0.5" and 100
// becomes "99", and nothing is sent. An empty box counts as 0, so Up makes it "1".
INSTANTIATE_TEST_SUITE_P(
    Keys, EditingKeys,
    ::testing::Values(KeyCase{"UpTo63", "62", kUp, false, "63", 63},
                      KeyCase{"UpAt63", "63", kUp, false, "63", {}},
                      KeyCase{"UpAt70", "70", kUp, false, "70", {}},
                      KeyCase{"DownAt0", "0", kDown, false, "0", {}},
                      KeyCase{"DownTo0", "1", kDown, false, "0", 0},
                      KeyCase{"DownBelowZero", "0.5", kDown, false, "-0.5", {}},
                      KeyCase{"DownTo99", "100", kDown, false, "99", {}},
                      KeyCase{"UpTo63Point5", "62.5", kUp, false, "63.5", {}},
                      KeyCase{"UpTo63Comma5", "62.5", kUp, true, "63,5", 63},
                      KeyCase{"UpTo13Point5", "12.5", kUp, false, "13.5", 14},
                      KeyCase{"UpFromEmpty", "", kUp, false, "1", 1},
                      KeyCase{"DownFromText", "abc", kDown, false, "abc", {}},
                      KeyCase{"OtherKey", "5", 65, false, "5", {}},
                      KeyCase{"DownFromTooLarge", "1e400", kDown, false, "1e400", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SliderCase {
    const char* name;
    const char* text;
    int slider;
    const char* after;
    std::optional<int> sent;
};

class EditingSlider : public Editing, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(EditingSlider, MovingTheSliderRewritesAFilledBox) {
    const SliderCase& c = GetParam();
    Edit(c.text);
    Forget();
    Handle([&] {
        // Setting the slider does not stand for the user's scroll by itself, so the handler is
        // called right after it.
        view.SetSliderValue(c.slider);
        session.ContrastSlider_Scroll();
    });
    EXPECT_EQ(view.ContrastText(), QString::fromLatin1(c.after));
    if (c.sent) {
        EXPECT_EQ(Sent(), QList<int>{*c.sent});
        EXPECT_EQ(session.ContrastValue(), *c.sent);
    } else {
        EXPECT_TRUE(Sent().isEmpty());
    }
}

// A box that is empty or holds only spaces stays as it is, and nothing is sent. Text that already
// has the slider's value is kept too, so "7.0" is not rewritten to "7" and "abc", worth 0,
// survives a slider at 0. A tab does not count as blank and is replaced.
INSTANTIATE_TEST_SUITE_P(Slider, EditingSlider,
                         ::testing::Values(SliderCase{"Filled", "20", 30, "30", 30},
                                           SliderCase{"Empty", "", 30, "", {}},
                                           SliderCase{"Blanks", "   ", 30, "   ", {}},
                                           SliderCase{"SameValue", "7.0", 7, "7.0", {}},
                                           SliderCase{"TextOfValueZeroAtZero", "abc", 0, "abc", {}},
                                           SliderCase{"TextOfValueZeroElsewhere", "abc", 5, "5", 5},
                                           SliderCase{"TooLarge", "1e400", 9, "9", 9},
                                           SliderCase{"Tab", "\t", 3, "3", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FocusLossCase {
    const char* name;
    const char* text;
    const char* after;
    bool sent;
};

class FocusLoss : public Editing, public ::testing::WithParamInterface<FocusLossCase> {};

TEST_P(FocusLoss, PutsZeroIntoAnEmptiedBox) {
    const FocusLossCase& c = GetParam();
    Edit("30");
    Edit(c.text);
    // Emptying the box has already sent a 0 of its own. Dropping it here leaves the zero that
    // comes from the focus handler rewriting the text.
    Forget();
    Handle([this] { session.ContrastText_LostFocus(); });
    EXPECT_EQ(view.ContrastText(), QString::fromLatin1(c.after));
    EXPECT_EQ(Sent(), c.sent ? QList<int>{0} : QList<int>{});
}

// As with the slider, only spaces count as empty: a tab stays in the box, and a blank before a
// digit does no harm.
INSTANTIATE_TEST_SUITE_P(Focus, FocusLoss,
                         ::testing::Values(FocusLossCase{"Empty", "", "0", true},
                                           FocusLossCase{"Blanks", "   ", "0", true},
                                           FocusLossCase{"LeadingBlank", " 5", " 5", false},
                                           FocusLossCase{"Tab", "\t", "\t", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Editing, ReadValueIsTakenUpLikeATypedOne) {
    // Done by hand and not through ReadBlock, whose Forget would drop the very request that is
    // counted here.
    phone.ContrastBlock().data = Block(33);
    ClickRead();
    EXPECT_EQ(view.ContrastText(), QStringLiteral("33"));
    EXPECT_EQ(view.SliderValue(), 33);
    EXPECT_EQ(Sent(), QList<int>{33}) << "sent once, as the text changed";
}

TEST_F(Editing, WriteStoresTheLastAcceptedValueInACopy) {
    ReadBlock(Block(32));
    Edit("50");
    // 100 is refused but stays in the box, so the write must take the accepted 50 and not the text
    // on show.
    Edit("100");
    Forget();
    ClickWrite();
    EXPECT_EQ(Committed(), Block(50));
    // The session's own block keeps the contrast that was read, 32: the new value went into the
    // copy that was written.
    EXPECT_EQ(session.CurrentBlock().Data, Block(32));
    EXPECT_TRUE(view.messages.isEmpty());
    ExpectReady();
}

// The click that takes the focus from an emptied box: the box gets "0", which goes to
// the phone, and then the click is carried out. Nothing of it is lost. (A write of the
// 22-byte block is heard as its announcement, two chunks, the commit and the read that
// checks what the phone stored.)
struct ClickCase {
    const char* name;
    Control button;
    QStringList heard;
};

class ClickFromAnEmptiedBox : public Editing, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickFromAnEmptiedBox, SendsZeroThenDoesWhatTheButtonDoes) {
    ReadBlock(Block(32));
    Edit("");  // an empty text has the value 0, which is sent
    Forget();
    // Both handlers run in one piece of work, as in a real click: the live 0 is still to be dealt
    // with when the button's request arrives.
    Act([this] {
        session.ContrastText_LostFocus();
        switch (GetParam().button) {
            case Control::WriteContrastButton:
                session.WriteContrastButton_Click();
                break;
            case Control::ReadContrastButton:
                session.ReadContrastButton_Click();
                break;
            default:
                session.StartButton_Click();
                break;
        }
    });
    EXPECT_EQ(Names(), GetParam().heard);
    if (GetParam().button == Control::WriteContrastButton) {
        EXPECT_EQ(Committed(), Block(0));
    }
}

// The 0 goes first in each case. The write then stores it and reads the block back, the read
// brings the phone's 32 into the box, which sends it live, and Exit ends with quit.
INSTANTIATE_TEST_SUITE_P(
    Focus, ClickFromAnEmptiedBox,
    ::testing::Values(
        ClickCase{"Write", Control::WriteContrastButton,
                  Strings({"contrast 0", "write-info 5007 22", "write-data 0 20", "write-data 20 2",
                           "write-ok 5007", "block-info 5007", "chunk 0 22"})},
        ClickCase{"Read", Control::ReadContrastButton,
                  Strings({"contrast 0", "block-info 5007", "chunk 0 22", "contrast 32"})},
        ClickCase{"Exit", Control::StartButton, Strings({"contrast 0", "quit"})}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses SessionTest directly, whose set-up does not bring the session to the ready state as Editing
// does.
TEST_F(SessionTest, WriteClickOutsideTheReadyStateDoesNothing) {
    ClickWrite();
    EXPECT_TRUE(com.Log().isEmpty());
    EXPECT_TRUE(view.messages.isEmpty());
}

// Work asked for during the wait of a live command the phone does not answer: it is
// carried out once the wait's half second is over.
class DuringALiveCommand : public Editing {
protected:
    // Has to be called before the edit that starts the command. Only the first live command meets
    // silence, so the merged one after it is answered. The work is kept by value because it runs
    // after this function has returned.
    void During(std::function<void()> work) {
        phone.Queue(Req::Contrast, {{}});
        phone.onHeard = [this, work](const Heard& h) {
            // Without the flag the merged command, which is a live command too, would post the
            // work again.
            if (h.req == Req::Contrast && !done) {
                done = true;
                Post(work);
            }
        };
    }

    // The time from the first request heard to the one at index i.
    qint64 SinceFirst(qsizetype i) const {
        const QList<Heard>& log = phone.Log();
        if (i >= log.size()) {
            ADD_FAILURE() << "only " << log.size() << " requests heard";
            return -1;
        }
        return log.at(i).atMs - log.first().atMs;
    }

    bool done = false;
};

// The slider follows each edit at once while the phone sees only the last: 5 goes out at 0 ms, 12
// at 500 ms, and 10 and 11 are not sent. The values seen during the wait are collected in lists
// and checked when it is over.
TEST_F(DuringALiveCommand, EditsAreMergedIntoOne) {
    QList<int> slider;
    QList<bool> awaiting;
    During([&] {
        for (const char* text : {"10", "11", "12"}) {
            view.Type(QString::fromLatin1(text));
            slider << view.SliderValue();
            awaiting << session.Awaiting();
        }
    });
    Edit("5");
    EXPECT_EQ(awaiting, (QList<bool>{true, true, true}));
    EXPECT_EQ(slider, (QList<int>{10, 11, 12}));
    EXPECT_EQ(Sent(), (QList<int>{5, 12}));
    EXPECT_EQ(SinceFirst(1), 500) << "the latest value goes once the wait is over";
    EXPECT_EQ(session.ContrastValue(), 12);
    EXPECT_FALSE(session.Awaiting());
}

// Each key steps the text in the box, not the value last sent, so 5 goes through 6 and 7 to 8
// although the phone has heard only 5.
TEST_F(DuringALiveCommand, KeyRepeatIsMergedIntoOne) {
    During([&] {
        for (int i = 0; i < 3; ++i) {
            session.ContrastText_KeyDown(kUp);
        }
    });
    Edit("5");
    EXPECT_EQ(view.ContrastText(), QStringLiteral("8"));
    EXPECT_EQ(Sent(), (QList<int>{5, 8}));
    EXPECT_EQ(SinceFirst(1), 500);
}

// 9 was accepted while the box was still enabled, so the session holds it. The box is looked at
// again when the wait ends, and being disabled it stops the send.
TEST_F(DuringALiveCommand, EditsAreDroppedOnceTheBoxIsDisabled) {
    During([&] {
        view.Type(QStringLiteral("9"));
        view.SetEnabled(Control::ContrastText, false);
    });
    Edit("5");
    EXPECT_EQ(Sent(), QList<int>{5});
    EXPECT_EQ(session.ContrastValue(), 9);
}

// The pending 31 is sent before the write starts, and the write stores 31, not the 40 whose
// command was waiting. The two clicks give one write.
TEST_F(DuringALiveCommand, WriteClickRunsAfterItWithTheValueAcceptedByThen) {
    ReadBlock(Block(32));
    During([&] {
        view.Type(QStringLiteral("31"));
        session.WriteContrastButton_Click();
        session.WriteContrastButton_Click();  // the same write, asked for again
    });
    Edit("40");
    EXPECT_EQ(Names(),
              Strings({"contrast 40", "contrast 31", "write-info 5007 22", "write-data 0 20",
                       "write-data 20 2", "write-ok 5007", "block-info 5007", "chunk 0 22"}));
    EXPECT_EQ(SinceFirst(1), 500);
    EXPECT_EQ(Committed(), Block(31));
    ExpectReady();
}

struct OrderCase {
    const char* name;
    bool writeFirst;
    QStringList heard;
};

class ClicksDuringALiveCommand : public DuringALiveCommand,
                                 public ::testing::WithParamInterface<OrderCase> {};

// A write and an Exit asked for in one wait go in the order asked; a write asked for
// after the Exit finds the session over.
TEST_P(ClicksDuringALiveCommand, AreCarriedOutInTheOrderAsked) {
    ReadBlock(Block(32));
    During([&] {
        if (GetParam().writeFirst) {
            session.WriteContrastButton_Click();
            session.StartButton_Click();
        } else {
            session.StartButton_Click();
            session.WriteContrastButton_Click();
        }
    });
    Edit("40");
    EXPECT_EQ(Names(), GetParam().heard);
    ExpectStopped();
}

// The write runs to its end, the reading back included, before quit goes out. The other way round
// quit is the last request, and no part of the write reaches the phone.
INSTANTIATE_TEST_SUITE_P(
    Order, ClicksDuringALiveCommand,
    ::testing::Values(OrderCase{"WriteThenExit", true,
                                Strings({"contrast 40", "write-info 5007 22", "write-data 0 20",
                                         "write-data 20 2", "write-ok 5007", "block-info 5007",
                                         "chunk 0 22", "quit"})},
                      OrderCase{"ExitThenWrite", false, Strings({"contrast 40", "quit"})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Editing, EditsDuringAWriteAreSentAfterIt) {
    ReadBlock(Block(32));
    Edit("20");
    Forget();
    bool typed = false;
    // The edit lands once the write has begun, so the block still carries 20. 33 must not slip in
    // between the steps of the write: it goes out as a live command after the block has been read
    // back.
    phone.onHeard = [&](const Heard& h) {
        if (h.req == Req::WriteInfo && !typed) {
            typed = true;
            Post([&] { view.Type(QStringLiteral("33")); });  // during the announcement's wait
        }
    };
    ClickWrite();
    EXPECT_EQ(Committed(), Block(20));
    EXPECT_EQ(Names(), Strings({"write-info 5007 22", "write-data 0 20", "write-data 20 2",
                                "write-ok 5007", "block-info 5007", "chunk 0 22", "contrast 33"}));
    EXPECT_EQ(view.SliderValue(), 33);
}

}  // namespace
}  // namespace velmora::test
