#pragma once

#include <string>
#include <string_view>

// How the HTML view talks to its browser. The browser (Qt WebEngine with the
// speech service, welcome/browser/) is a program of its own that the
// executable carries as bytes and runs as a child process once the main
// window is on screen. Its window is made inside the view's own window, so
// the main window keeps its one window and none of Chromium's start-up,
// OpenGL context or memory lands in the program's process.
//
// The browser is started as
//     <browser> <parent window id> <width> <height>
// with the view's native window id in decimal, and reads commands from its
// standard input, each a line:
//     load <address>\n                 shows an escaped URL
//     html <base> <length>\n<bytes>    shows `length` bytes of HTML whose
//                                      relative addresses resolve against
//                                      the escaped URL `base`
// It ends when its standard input closes, and with the program's process.

namespace pexor::browser {

inline constexpr std::string_view kLoad = "load";
inline constexpr std::string_view kHtml = "html";

// The command lines themselves, as the view writes them.
inline std::string loadCommand(std::string_view url) {
    return std::string(kLoad) + " " + std::string(url) + "\n";
}
inline std::string htmlCommand(std::string_view baseUrl, std::string_view html) {
    return std::string(kHtml) + " " + std::string(baseUrl) + " " + std::to_string(html.size()) +
           "\n" + std::string(html);
}

}  // namespace pexor::browser
