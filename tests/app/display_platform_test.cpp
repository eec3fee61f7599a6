/*
 * Checks that choosePlatform picks the Qt platform string from QT_QPA_PLATFORM, DISPLAY and
 * WAYLAND_DISPLAY, where null stands for an unset variable.
 */
#include "app/display_platform.h"

#include <gtest/gtest.h>

namespace pexor {
namespace {

TEST(DisplayPlatform, XWhereverAnXDisplayIsGivenUnlessTheUserChoseAPlatform) {
    // A non-empty user choice gives an empty string, and an empty one counts as unset. A non-empty
    // DISPLAY gives "xcb", with ";wayland" added when WAYLAND_DISPLAY is also non-empty. Without
    // DISPLAY the result is empty.
    const struct {
        const char* name;
        const char* qtQpaPlatform;
        const char* display;
        const char* waylandDisplay;
        const char* expected;
    } cases[] = {
        {"a Wayland session with XWayland", nullptr, ":0", "wayland-0", "xcb;wayland"},
        {"an X11 session", nullptr, ":0", nullptr, "xcb"},
        {"an X11 session with WAYLAND_DISPLAY empty", nullptr, ":0", "", "xcb"},
        {"Wayland without XWayland", nullptr, nullptr, "wayland-0", ""},
        {"Wayland, DISPLAY empty", nullptr, "", "wayland-0", ""},
        {"no display at all", nullptr, nullptr, nullptr, ""},
        {"the user's wayland wins", "wayland", ":0", "wayland-0", ""},
        {"the user's offscreen wins", "offscreen", ":0", nullptr, ""},
        {"the user's list wins", "wayland;xcb", ":0", "wayland-0", ""},
        {"an empty QT_QPA_PLATFORM is none", "", ":0", "wayland-0", "xcb;wayland"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choosePlatform(c.qtQpaPlatform, c.display, c.waylandDisplay), c.expected);
    }
}

}  // namespace
}  // namespace pexor
