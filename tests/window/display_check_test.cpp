// Whether the window can open, judged from the environment before any window system is asked.

#include "window/display_check.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// One environment and the answer expected for it: the three strings go to DisplayMissing in the
// order platform, display, wayland.
struct DisplayCase {
    const char* name;
    const char* platform;
    const char* display;
    const char* wayland;
    bool missing;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DisplayCase; without it a failing case would be printed as raw bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplayCheck : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayCheck, ReportsAMissingDisplayOnlyWhereOneIsNeeded) {
    const DisplayCase& c = GetParam();
    EXPECT_EQ(DisplayMissing({c.platform, c.display, c.wayland}), c.missing);
}

// Either variable is enough whatever the platform, so xcb with only wayland-0 set is not missing.
// In a list one platform that needs no server settles it: "wayland;xcb" is missing,
// "xcb;offscreen" is not. The names become test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Environments, DisplayCheck,
    ::testing::Values(DisplayCase{"NothingSet", "", "", "", true},
                      DisplayCase{"XWithoutServer", "xcb", "", "", true},
                      DisplayCase{"WaylandWithoutCompositor", "wayland", "", "", true},
                      DisplayCase{"FallbackListOfServerPlatforms", "wayland;xcb", "", "", true},
                      DisplayCase{"PlatformWithOptions", "xcb:nodbus", "", "", true},
                      DisplayCase{"XServerNamed", "", ":0", "", false},
                      DisplayCase{"CompositorNamed", "", "", "wayland-0", false},
                      DisplayCase{"WaylandNamedForXcb", "xcb", "", "wayland-0", false},
                      DisplayCase{"Offscreen", "offscreen", "", "", false},
                      DisplayCase{"Minimal", "minimal", "", "", false},
                      DisplayCase{"FrameBuffer", "linuxfb", "", "", false},
                      DisplayCase{"ListEndingInAServerlessPlatform", "xcb;offscreen", "", "",
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestedPlatform, CommandLineOptionComesBeforeTheEnvironment) {
    const char* given[] = {"velmora", "--port", "/dev/pts/3", "-platform", "offscreen"};
    EXPECT_EQ(RequestedPlatform(5, given, "xcb"), QByteArray("offscreen"));
    const char* none[] = {"velmora", "--port", "/dev/pts/3"};
    EXPECT_EQ(RequestedPlatform(3, none, "xcb"), QByteArray("xcb"));
    // An option without its value names nothing.
    const char* cut[] = {"velmora", "-platform"};
    // The option is the last of the two arguments, so reading a value after it would run past the
    // array.
    EXPECT_EQ(RequestedPlatform(2, cut, "wayland"), QByteArray("wayland"));
}

}  // namespace
}  // namespace velmora::test
