#pragma once

#include <cstdint>
#include <span>

// The browser behind the HTML view, a Qt WebEngine view with the speech
// service, is built as a program of its own and carried inside the
// executable as bytes. Linking Qt WebEngine into the executable would load
// it, and run its start-up work, before the first window could appear, and
// keep Chromium's memory in the process for good; as a carried program it
// runs beside the window once the window is on screen. The HTML view runs
// it and talks to it as widgets/browser_protocol.h describes.

namespace pexor::browser {

// The browser program's file as built; empty in builds without Qt WebEngine.
std::span<const std::uint8_t> browserModuleImage();

}  // namespace pexor::browser
