#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/checked.h"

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
//
// Once its page has spoken (the audio has ended or failed), the browser
// answers on its standard output with a picture of what it shows,
//     picture <width> <height>\n<width * height * 4 bytes>
// 32-bit pixels 0xffRRGGBB in the machine's byte order, rows from the top,
// and ends: the view keeps the picture, and Chromium's processes and their
// memory are gone. Nothing else is written there.

namespace pexor::browser {

inline constexpr std::string_view kLoad = "load";
inline constexpr std::string_view kHtml = "html";
inline constexpr std::string_view kPicture = "picture";

// The browser's process name (argv[0], comm, WebEngine's application name),
// so that process lists show it as Pexor's.
inline constexpr const char* kProcessName = "pexor-browser";

// A picture's side is at most this many pixels: the view is a panel of the
// main window, a few hundred pixels even at four times the scale.
inline constexpr int kMostPictureSide = 4096;
// A header line longer than this is no header.
inline constexpr std::size_t kMostHeaderBytes = 32;

struct PictureHeader {
    int width = 0;
    int height = 0;
    std::size_t bytes = 0;  // of the pixels that follow the line
};

// The command lines themselves, as the view writes them.
inline std::string loadCommand(std::string_view url) {
    return std::string(kLoad) + " " + std::string(url) + "\n";
}
inline std::string htmlCommand(std::string_view baseUrl, std::string_view html) {
    return std::string(kHtml) + " " + std::string(baseUrl) + " " + std::to_string(html.size()) +
           "\n" + std::string(html);
}

inline std::string pictureHeader(int width, int height) {
    return std::string(kPicture) + " " + std::to_string(width) + " " + std::to_string(height) +
           "\n";
}

// The header line without its line end, or nothing when it is not one: two
// decimal sides from 1 to kMostPictureSide, nothing else.
inline std::optional<PictureHeader> parsePictureHeader(std::string_view line) {
    if (!line.starts_with(kPicture) || line.size() > kMostHeaderBytes) return std::nullopt;
    line.remove_prefix(kPicture.size());
    int sides[2] = {};
    for (int& side : sides) {
        if (!line.starts_with(' ')) return std::nullopt;
        line.remove_prefix(1);
        if (line.empty() || line.front() < '0' || line.front() > '9') return std::nullopt;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), side);
        if (error != std::errc() || side < 1 || side > kMostPictureSide) return std::nullopt;
        line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    }
    if (!line.empty()) return std::nullopt;
    const auto pixels = pexor::checkedMul(static_cast<std::uint64_t>(sides[0]),
                                          static_cast<std::uint64_t>(sides[1]));
    const auto bytes = pixels ? pexor::checkedMul(*pixels, 4) : std::nullopt;
    if (!bytes) return std::nullopt;
    return PictureHeader{sides[0], sides[1], static_cast<std::size_t>(*bytes)};
}

}  // namespace pexor::browser
