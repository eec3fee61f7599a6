#pragma once

#include <string>

namespace pexor {

// The window system the program asks Qt for. The welcome view puts the
// browser's window inside the main window, which only X11 allows; Qt 6
// prefers its Wayland platform wherever WAYLAND_DISPLAY is set, and there
// the view would stay plain and the welcome silent. A Wayland desktop (GNOME
// and KDE on Debian 12) runs XWayland and gives its programs DISPLAY, and a
// program started from the menu can't be given QT_QPA_PLATFORM by its user.
// So: wherever an X display is given and QT_QPA_PLATFORM is not, xcb, with
// Wayland after it should the X display not answer; a QT_QPA_PLATFORM of the
// user's wins. Empty: Qt's own choice stands. The arguments are the
// variables' values, null when unset.
std::string choosePlatform(const char* qtQpaPlatform, const char* display,
                           const char* waylandDisplay);

// Sets QT_QPA_PLATFORM from the environment by choosePlatform, before the
// application object exists. The browser the program runs inherits it.
void choosePlatformFromEnvironment();

}  // namespace pexor
