// Which Qt platforms a progress window may try: decided before Qt is asked, since Qt ends the
// program when it is given none that works.
#include "named_rows.h"
#include "window_platform.h"

#include <gtest/gtest.h>

namespace {

struct PlatformCase {
    const char* name;
    const char* qtPlatform; // QT_QPA_PLATFORM, or null when unset
    const char* display;
    const char* waylandDisplay;
    std::vector<std::string> platforms;
};

class WindowPlatform : public testing::TestWithParam<Named<PlatformCase>> {};

TEST_P(WindowPlatform, KeepsOnlyPlatformsThatCanShowAWindowHere) {
    const PlatformCase& c = GetParam();
    EXPECT_EQ(WindowPlatforms(c.qtPlatform, c.display, c.waylandDisplay), c.platforms);
}

using Platforms = std::vector<std::string>;
INSTANTIATE_TEST_SUITE_P(
    Table, WindowPlatform,
    testing::Values(
        PlatformCase{"X11Desktop", nullptr, ":0", nullptr, Platforms{"xcb"}},
        PlatformCase{"WaylandDesktop", nullptr, nullptr, "wayland-0", Platforms{"wayland"}},
        PlatformCase{"WaylandWithXwayland", nullptr, ":0", "wayland-0",
                     Platforms{"xcb", "wayland"}},
        PlatformCase{"NoDisplayAtAll", nullptr, nullptr, nullptr, Platforms{}},
        PlatformCase{"EmptyVariablesAreUnset", "", "", "", Platforms{}},
        PlatformCase{"XcbWithoutDisplay", "xcb", nullptr, nullptr, Platforms{}},
        PlatformCase{"WaylandWithoutCompositor", "wayland", ":0", nullptr, Platforms{}},
        // eglfs ends the program inside Qt when it finds no screen, fallback or not.
        PlatformCase{"Eglfs", "eglfs", ":0", nullptr, Platforms{}},
        PlatformCase{"Linuxfb", "linuxfb", nullptr, nullptr, Platforms{}},
        PlatformCase{"Misspelt", "xcbb", ":0", nullptr, Platforms{}},
        PlatformCase{"ListKeepsWhatWorks", "eglfs;xcb:nograb;offscreen", ":0", nullptr,
                     Platforms{"xcb:nograb", "offscreen"}},
        PlatformCase{"OffscreenNeedsNoDisplay", "offscreen", nullptr, nullptr,
                     Platforms{"offscreen"}},
        PlatformCase{"MinimalNeedsNoDisplay", "minimal", nullptr, nullptr, Platforms{"minimal"}}),
    RowName());

} // namespace
