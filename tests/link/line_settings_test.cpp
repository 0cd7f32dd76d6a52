// The line settings texts the serial control takes, read the same on every system.
#include "link/line_settings.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(LineSettingsText, EveryPartIsReadAndAnythingElseRefused) {
    struct Row {
        const char* text;
        qint32 baud;
        Parity parity;
        int dataBits;
        int stopBits;
    };
    const Row rows[] = {
        {"57600,N,8,1", 57600, Parity::None, 8, 1},
        {"115200,n,8,1", 115200, Parity::None, 8, 1},
        {"115200,e,7,2", 115200, Parity::Even, 7, 2},
        {" 9600 , O , 5 , 1 ", 9600, Parity::Odd, 5, 1},
    };
    for (const Row& r : rows) {
        LineSettings s;
        ASSERT_TRUE(ParseLineSettings(QString::fromLatin1(r.text), s)) << r.text;
        EXPECT_EQ(s.baud, r.baud) << r.text;
        EXPECT_EQ(s.parity, r.parity) << r.text;
        EXPECT_EQ(s.dataBits, r.dataBits) << r.text;
        EXPECT_EQ(s.stopBits, r.stopBits) << r.text;
    }
    const LineSettings kept{4800, Parity::Even, 7, 2};
    for (const char* bad : {"", "57600", "fast,n,8,1", "0,n,8,1", "-1,n,8,1", "57600,x,8,1",
                            "57600,n,4,1", "57600,n,9,1", "57600,n,8,3", "57600,n,8,1,1"}) {
        LineSettings s = kept;
        EXPECT_FALSE(ParseLineSettings(QString::fromLatin1(bad), s)) << bad;
        // A text that cannot be read leaves the settings as they were.
        EXPECT_EQ(s.baud, kept.baud) << bad;
        EXPECT_EQ(s.parity, kept.parity) << bad;
    }
}

}  // namespace
}  // namespace velmora
