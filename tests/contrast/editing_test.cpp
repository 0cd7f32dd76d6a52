#include <gtest/gtest.h>

#include <QLocale>
#include <memory>
#include <optional>
#include <string>

#include "link/requests.h"
#include "phone_line.h"
#include "session/service_session.h"
#include "support/case_name.h"

namespace velmora::test {
namespace {

constexpr int kUp = 38;
constexpr int kDown = 40;

// The session in its Service ready state, its window's text box wired to the change
// handler as the window does it.
class Editing : public ::testing::Test {
protected:
    Editing() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        line.view.onTextChanged = [this] { session.ContrastText_Change(); };
        for (Control c : {Control::ContrastText, Control::ContrastSlider,
                          Control::ReadContrastButton, Control::WriteContrastButton}) {
            line.view.SetEnabled(c, true);
        }
    }
    ~Editing() override { QLocale::setDefault(m_locale); }

    // Block 5007 as the phone holds it, read into the session by its own read handler.
    void ReadBlock(const ByteString& data) {
        line.phone.block = data;
        session.ReadContrastButton_Click();
        ASSERT_EQ(session.CurrentBlock().Data, data) << "the read handler did not read the block";
        Forget();
    }

    // Starts from a clean record of the line.
    void Forget() {
        line.phone.liveValues.clear();
        line.phone.committed.clear();
        line.com.ClearLog();
    }

    void Type(const char* text) { line.view.Type(QString::fromLatin1(text)); }
    QList<int> Sent() const { return line.phone.liveValues; }

    static ByteString Block(std::uint8_t first) {
        ByteString b = Hex("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 01 02 03 04 05 06");
        b[0] = static_cast<char>(first);
        return b;
    }

    PhoneLine line;
    ServiceSession session{line.view, line.link};

private:
    QLocale m_locale = QLocale();
};

struct TextCase {
    const char* text;
    std::optional<int> accepted;
};

class EditingTexts : public Editing, public ::testing::WithParamInterface<TextCase> {};

TEST_P(EditingTexts, AcceptedTextsMoveTheSliderAndGoToThePhone) {
    const TextCase& c = GetParam();
    Type("20");
    Forget();
    Type(c.text);
    EXPECT_EQ(line.view.ContrastText(), QString::fromLatin1(c.text));
    if (c.accepted) {
        EXPECT_EQ(Sent(), QList<int>{*c.accepted});
        EXPECT_EQ(line.view.SliderValue(), *c.accepted);
        EXPECT_EQ(session.ContrastValue(), *c.accepted);
    } else {
        EXPECT_TRUE(Sent().isEmpty());
        EXPECT_EQ(line.view.SliderValue(), 20);
        EXPECT_EQ(session.ContrastValue(), 20);
    }
    EXPECT_TRUE(line.view.messages.isEmpty());
}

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
    [](const auto& info) {
        const std::optional<int>& sent = info.param.accepted;
        return TypedName(info.param.text) +
               (sent ? "_Sends" + std::to_string(*sent) : std::string("_Refused"));
    });

TEST_F(Editing, ADisabledBoxSendsNothing) {
    Type("20");
    Forget();
    line.view.SetEnabled(Control::ContrastText, false);
    Type("30");
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(line.view.SliderValue(), 20);
    EXPECT_EQ(session.ContrastValue(), 20);
}

TEST_F(Editing, EveryAcceptedChangeSends) {
    Type("4");
    Type("45");
    EXPECT_EQ(Sent(), (QList<int>{4, 45}));
    EXPECT_EQ(session.ContrastValue(), 45);
    EXPECT_EQ(line.view.SliderValue(), 45);
    Type("45.0");
    EXPECT_EQ(Sent(), (QList<int>{4, 45, 45}));
    EXPECT_EQ(HexBytes(line.com.Writes()[1]), HexBytes(Hex("05 02 07 10 2D")));
}

TEST_F(Editing, AWrongAnswerEndsTheProgramAndNothingMoreIsSent) {
    line.phone.Always(kSetContrastCmd, {Hex("05 01 04 11")});
    Type("5");
    ASSERT_EQ(line.view.messages.size(), 1);
    EXPECT_EQ(line.view.messages[0].text, QStringLiteral("Error №7 (SetContrastQuery)..."));
    EXPECT_EQ(line.view.EndProgramCalls(), 1);
    Type("6");
    session.ContrastText_KeyDown(kUp);
    EXPECT_EQ(line.com.Writes().size(), 1);
    EXPECT_EQ(line.view.messages.size(), 1);
}

struct KeyCase {
    const char* start;
    int key;
    bool comma;  // the user's locale writes fractions with a comma
    const char* text;
    std::optional<int> sent;
};

class EditingKeys : public Editing, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditingKeys, ArrowsStepTheTextByOne) {
    const KeyCase& c = GetParam();
    Type(c.start);
    const std::int16_t before = session.ContrastValue();
    const int sliderBefore = line.view.SliderValue();
    Forget();
    if (c.comma) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    session.ContrastText_KeyDown(c.key);
    EXPECT_EQ(line.view.ContrastText(), QString::fromLatin1(c.text));
    if (c.sent) {
        EXPECT_EQ(Sent(), QList<int>{*c.sent});
        EXPECT_EQ(session.ContrastValue(), *c.sent);
        EXPECT_EQ(line.view.SliderValue(), *c.sent);
    } else {
        EXPECT_TRUE(Sent().isEmpty());
        EXPECT_EQ(session.ContrastValue(), before);
        EXPECT_EQ(line.view.SliderValue(), sliderBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditingKeys,
    ::testing::Values(KeyCase{"62", kUp, false, "63", 63}, KeyCase{"63", kUp, false, "63", {}},
                      KeyCase{"70", kUp, false, "70", {}}, KeyCase{"0", kDown, false, "0", {}},
                      KeyCase{"1", kDown, false, "0", 0}, KeyCase{"0.5", kDown, false, "-0.5", {}},
                      KeyCase{"100", kDown, false, "99", {}},
                      KeyCase{"62.5", kUp, false, "63.5", {}},
                      KeyCase{"62.5", kUp, true, "63,5", 63},
                      KeyCase{"12.5", kUp, false, "13.5", 14}, KeyCase{"", kUp, false, "1", 1},
                      KeyCase{"abc", kDown, false, "abc", {}}, KeyCase{"5", 65, false, "5", {}},
                      KeyCase{"1e400", kDown, false, "1e400", {}}),
    [](const auto& info) {
        const int key = info.param.key;
        const std::string keyName = key == kUp     ? "Up"
                                    : key == kDown ? "Down"
                                                   : "Key" + std::to_string(key);
        return TypedName(info.param.start) + "_" + keyName +
               (info.param.comma ? "_CommaLocale" : "");
    });

struct SliderCase {
    const char* text;
    int slider;
    const char* after;
    std::optional<int> sent;
};

class EditingSlider : public Editing, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(EditingSlider, MovingTheSliderRewritesAFilledBox) {
    const SliderCase& c = GetParam();
    Type(c.text);
    Forget();
    line.view.SetSliderValue(c.slider);
    session.ContrastSlider_Scroll();
    EXPECT_EQ(line.view.ContrastText(), QString::fromLatin1(c.after));
    if (c.sent) {
        EXPECT_EQ(Sent(), QList<int>{*c.sent});
        EXPECT_EQ(session.ContrastValue(), *c.sent);
    } else {
        EXPECT_TRUE(Sent().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slider, EditingSlider,
    ::testing::Values(SliderCase{"20", 30, "30", 30}, SliderCase{"", 30, "", {}},
                      SliderCase{"   ", 30, "   ", {}}, SliderCase{"7.0", 7, "7.0", {}},
                      SliderCase{"abc", 0, "abc", {}}, SliderCase{"abc", 5, "5", 5},
                      SliderCase{"1e400", 9, "9", 9}, SliderCase{"\t", 3, "3", 3}),
    [](const auto& info) {
        return TypedName(info.param.text) + "_SliderAt" + std::to_string(info.param.slider);
    });

TEST_F(Editing, AnEmptiedBoxGetsZeroWhenFocusLeaves) {
    const struct {
        const char* text;
        const char* after;
        bool sent;
    } cases[] = {{"", "0", true}, {"   ", "0", true}, {" 5", " 5", false}, {"\t", "\t", false}};
    for (const auto& c : cases) {
        Type("30");
        Type(c.text);
        Forget();
        session.ContrastText_LostFocus();
        EXPECT_EQ(line.view.ContrastText(), QString::fromLatin1(c.after)) << c.text;
        if (c.sent) {
            EXPECT_EQ(Sent(), QList<int>{0}) << c.text;
        } else {
            EXPECT_TRUE(Sent().isEmpty()) << c.text;
        }
    }
}

TEST_F(Editing, ReadValueIsTakenUpLikeATypedOne) {
    line.phone.block = Block(32);
    session.ReadContrastButton_Click();
    EXPECT_EQ(line.view.ContrastText(), QStringLiteral("32"));
    EXPECT_EQ(line.view.SliderValue(), 32);
    EXPECT_EQ(Sent(), QList<int>{32});
}

TEST_F(Editing, WriteStoresTheLastAcceptedValueInACopy) {
    ReadBlock(Block(32));
    Type("50");
    Type("100");
    Forget();
    session.WriteContrastButton_Click();
    EXPECT_EQ(line.phone.committed, QList<ByteString>{Block(50)});
    EXPECT_EQ(session.CurrentBlock().Data, Block(32));
    EXPECT_TRUE(line.view.messages.isEmpty());
}

TEST_F(Editing, EmptiedBoxAndFocusLossThenWriteStoresZero) {
    ReadBlock(Block(32));
    Type("");
    Type("50");
    Type("");
    session.ContrastText_LostFocus();
    session.WriteContrastButton_Click();
    EXPECT_EQ(line.phone.committed, QList<ByteString>{Block(0)});
}

TEST_F(Editing, WriteWithoutABlockReadDoesNothing) {
    Type("40");
    Forget();
    session.WriteContrastButton_Click();
    EXPECT_TRUE(line.com.Writes().isEmpty());
    EXPECT_TRUE(line.view.messages.isEmpty());
}

// Runs work inside the wait of the next live command, before its answer comes.
void DuringNextLiveCommand(PhoneLine& line, std::function<void()> work) {
    line.phone.Queue(kSetContrastCmd, {{}});
    auto pending = std::make_shared<std::function<void()>>(std::move(work));
    line.com.onOutput = [answer = line.com.onOutput, pending](const ByteString& request) {
        answer(request);
        if (*pending) {
            Later(*pending);
            *pending = nullptr;
        }
    };
}

TEST_F(Editing, EditsDuringALiveCommandAreMergedIntoOne) {
    QList<int> slider;
    QList<bool> inWait;
    DuringNextLiveCommand(line, [&] {
        for (const char* text : {"10", "11", "12"}) {
            Type(text);
            slider << line.view.SliderValue();
            inWait << line.link.InWait();
        }
    });
    Type("5");
    EXPECT_EQ(inWait, (QList<bool>{true, true, true}));
    EXPECT_EQ(slider, (QList<int>{10, 11, 12}));
    EXPECT_EQ(Sent(), (QList<int>{5, 12}));
    EXPECT_EQ(session.ContrastValue(), 12);
    EXPECT_EQ(line.link.ReadState, 0);
}

TEST_F(Editing, KeyRepeatDuringALiveCommandIsMergedIntoOne) {
    DuringNextLiveCommand(line, [&] {
        for (int i = 0; i < 3; ++i) {
            session.ContrastText_KeyDown(kUp);
        }
    });
    Type("5");
    EXPECT_EQ(line.view.ContrastText(), QStringLiteral("8"));
    EXPECT_EQ(Sent(), (QList<int>{5, 8}));
}

TEST_F(Editing, EditsDuringAWaitAreDroppedOnceTheBoxIsDisabled) {
    DuringNextLiveCommand(line, [&] {
        Type("9");
        line.view.SetEnabled(Control::ContrastText, false);
    });
    Type("5");
    EXPECT_EQ(Sent(), QList<int>{5});
    EXPECT_EQ(session.ContrastValue(), 9);
}

TEST_F(Editing, AWriteClickedDuringAWaitIsDroppedOnceTheButtonIsDisabled) {
    ReadBlock(Block(32));
    DuringNextLiveCommand(line, [&] {
        session.WriteContrastButton_Click();
        line.view.SetEnabled(Control::WriteContrastButton, false);
    });
    Type("40");
    EXPECT_EQ(line.com.Writes().size(), 1);
    EXPECT_TRUE(line.phone.committed.isEmpty());
}

TEST_F(Editing, WriteClickedDuringALiveCommandRunsAfterIt) {
    ReadBlock(Block(32));
    DuringNextLiveCommand(line, [&] {
        Type("31");
        session.WriteContrastButton_Click();
        session.WriteContrastButton_Click();
    });
    Type("40");
    EXPECT_EQ(Sent(), (QList<int>{40, 31}));
    // One write, after the live commands, of the value accepted by the time it ran.
    EXPECT_EQ(line.phone.committed, QList<ByteString>{Block(31)});
    const QList<ByteString>& w = line.com.Writes();
    ASSERT_GE(w.size(), 3);
    EXPECT_EQ(ByteAt(w[0], 0), kContrastKind);
    EXPECT_EQ(ByteAt(w[1], 0), kContrastKind);
    EXPECT_EQ(ByteAt(w[2], 0), kBlockKind);
}

TEST_F(Editing, EditsDuringAWriteAreSentAfterIt) {
    ReadBlock(Block(32));
    Type("20");
    Forget();
    auto answer = line.com.onOutput;
    line.com.onOutput = [&](const ByteString& request) {
        answer(request);
        if (line.com.Writes().size() == 1) {
            Later([&] { Type("33"); });  // during the wait for the announcement's answer
        }
    };
    session.WriteContrastButton_Click();
    EXPECT_EQ(line.phone.committed, QList<ByteString>{Block(20)});
    EXPECT_EQ(Sent(), QList<int>{33});
    EXPECT_EQ(ByteAt(line.com.Writes().last(), 0), kContrastKind);
    EXPECT_EQ(line.view.SliderValue(), 33);
}

}  // namespace
}  // namespace velmora::test
