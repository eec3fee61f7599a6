#include "app/display_platform.h"

#include <cstdlib>

namespace pexor {
namespace {

bool given(const char* value) {
    return value != nullptr && *value != '\0';
}

}  // namespace

std::string choosePlatform(const char* qtQpaPlatform, const char* display,
                           const char* waylandDisplay) {
    // Qt takes an empty QT_QPA_PLATFORM as none, and so do we.
    if (given(qtQpaPlatform) || !given(display)) return {};
    // Qt tries the platforms of a list in turn.
    return given(waylandDisplay) ? "xcb;wayland" : "xcb";
}

void choosePlatformFromEnvironment() {
    const std::string platform = choosePlatform(
        std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (!platform.empty()) ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

}  // namespace pexor
