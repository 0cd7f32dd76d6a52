// The adjusting screen's parts that need no terminal: the keys told apart in the bytes a
// terminal sends, the values they step to, and the screen's lines.
#include <gtest/gtest.h>

#include "console/adjust_control.h"
#include "console/adjust_screen.h"
#include "console/terminal_keys.h"

namespace velmora {
namespace {

KeyPress K(Key key) {
    return {key, 0};
}
KeyPress C(char c) {
    return {Key::Character, c};
}

TEST(KeyDecoder, TellsTheKeysApartInBothFormsTerminalsSend) {
    struct Case {
        const char* bytes;
        std::vector<KeyPress> keys;
    };
    const Case cases[] = {
        {"\x1b[A\x1b[B\x1b[C\x1b[D", {K(Key::Up), K(Key::Down), K(Key::Right), K(Key::Left)}},
        {"\x1bOA\x1bOD\x1bOH\x1bOF", {K(Key::Up), K(Key::Left), K(Key::Home), K(Key::End)}},
        {"\x1b[5~\x1b[6~", {K(Key::PageUp), K(Key::PageDown)}},
        {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1b[H\x1b[F",
         {K(Key::Home), K(Key::End), K(Key::Home), K(Key::End), K(Key::Home), K(Key::End)}},
        // Modifiers after the number, and keys the screen has no use for.
        {"\x1b[5;2~\x1b[2~\x1b[1;5C\x1b[Z", {K(Key::PageUp), K(Key::Right)}},
        {"42\r\n\x7f\x08\x03q",
         {C('4'), C('2'), K(Key::Enter), K(Key::Enter), K(Key::Backspace), K(Key::Backspace),
          K(Key::CtrlC), C('q')}},
        // Escape, then a key that begins no sequence; bytes beyond ASCII give nothing.
        {"\x1bq\xd1\x86w", {K(Key::Escape), C('q'), C('w')}},
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        EXPECT_EQ(d.Feed(QByteArray(c.bytes)), c.keys) << c.bytes;
        EXPECT_FALSE(d.Holding()) << c.bytes;
    }
}

TEST(KeyDecoder, HoldsAnEscapeUntilItsSequenceEndsOrTheWaitIsOver) {
    KeyDecoder d;
    // A sequence split between two reads is one key.
    EXPECT_TRUE(d.Feed("\x1b").empty());
    EXPECT_TRUE(d.Holding());
    EXPECT_TRUE(d.Feed("[").empty());
    EXPECT_EQ(d.Feed("6~"), std::vector<KeyPress>{K(Key::PageDown)});
    // Escape alone: the key, once the wait is over.
    EXPECT_TRUE(d.Feed("\x1b").empty());
    EXPECT_EQ(d.Flush(), std::vector<KeyPress>{K(Key::Escape)});
    EXPECT_FALSE(d.Holding());
    // Escape then O with nothing after: both keys.
    EXPECT_TRUE(d.Feed("\x1bO").empty());
    EXPECT_EQ(d.Flush(), (std::vector<KeyPress>{K(Key::Escape), C('O')}));
    // A sequence cut short gives nothing, and what comes next is read afresh.
    EXPECT_TRUE(d.Feed("\x1b[1").empty());
    EXPECT_TRUE(d.Flush().empty());
    EXPECT_EQ(d.Feed("5"), std::vector<KeyPress>{C('5')});
}

TEST(SteppedValue, StepsAsTheSliderDoesWithinZeroToSixtyThree) {
    struct Case {
        Key key;
        int from;
        std::optional<int> to;
    };
    const Case cases[] = {
        {Key::Right, 32, 33},
        {Key::Up, 32, 33},
        {Key::Left, 32, 31},
        {Key::Down, 32, 31},
        {Key::PageUp, 32, 37},
        {Key::PageDown, 32, 27},
        {Key::Home, 32, 0},
        {Key::End, 32, 63},
        {Key::Right, 63, 63},
        {Key::Left, 0, 0},
        {Key::PageUp, 61, 63},
        {Key::PageDown, 3, 0},
        {Key::Enter, 32, std::nullopt},
        {Key::Character, 32, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SteppedValue(c.key, c.from), c.to) << static_cast<int>(c.key) << " " << c.from;
    }
}

TEST(AdjustScreen, FitsEightyByTwentyFourWithTheLastMessagesAndABarOfTheValue) {
    AdjustPicture p;
    p.port = QStringLiteral("/dev/ttyUSB0");
    p.speed = QStringLiteral("115200");
    p.value = 63;
    p.stored = 32;
    p.readAtStart = 32;
    p.typed = QStringLiteral("42");
    p.guidance = QStringLiteral("Contrast 32 stored and checked.");
    for (int i = 0; i < 30; ++i) {
        p.messages << QStringLiteral("message %1").arg(i);
    }
    const QStringList lines = AdjustScreenLines(p, {80, 24});
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines.last(), QStringLiteral("message 29"));
    for (const QString& line : lines) {
        EXPECT_LT(line.size(), 80) << line.toStdString();
    }
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("typed: 42_")));
    EXPECT_TRUE(lines.contains(QStringLiteral("0 [") + QString(63, '#') + QStringLiteral("] 63")));
    // A narrow terminal gets a shorter bar, filled in proportion.
    const QStringList narrow = AdjustScreenLines(p, {40, 10});
    EXPECT_TRUE(narrow.contains(QStringLiteral("0 [") + QString(32, '#') + QStringLiteral("] 63")));
    EXPECT_EQ(ContrastBar(0, 10), QString(10, '-'));
    EXPECT_EQ(ContrastBar(32, 63), QString(32, '#') + QString(31, '-'));
}

}  // namespace
}  // namespace velmora
