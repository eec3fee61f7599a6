#pragma once

// Watching a program's windows on an X display of its own: a virtual
// display (Xvfb) and what is mapped on it. Used by the welcome tests and by
// bench/startup-time.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace pexor::xwatch {

// An Xvfb server on a free display number, ended with the object.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const { return !name_.empty(); }
    // ":<number>", for DISPLAY.
    const std::string& name() const { return name_; }

private:
    pid_t server_ = -1;
    std::string name_;
};

// A connection to a display and the questions the watchers ask it.
class Display {
public:
    explicit Display(const std::string& name);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool ok() const { return connection_ != nullptr; }
    // The top-level windows that are viewable and carry the title.
    std::vector<std::uint32_t> titledWindows(const std::string& title);
    // Asks the display to report every window mapped at the top level from
    // now on; call before the program starts, so that no map is missed.
    void watchTopLevelMaps();
    // Waits, until `deadlineMs` on nowMs(), for the report of a top-level
    // window (or a frame around one) mapped with the title, and gives the
    // time the report arrived; -1 at the deadline. Needs
    // watchTopLevelMaps(). The time doesn't depend on how often the display
    // is asked, as titledWindows() in a loop does.
    double waitForTitledMap(const std::string& title, double deadlineMs);
    // How deep the viewable windows inside `window` nest: 0 without any, 1
    // for children, 2 for grandchildren...
    int viewableDepth(std::uint32_t window);
    // What the window shows, its children's windows included: 32-bit
    // pixels, rows from the top; empty when it can't be read.
    std::vector<std::uint32_t> pixels(std::uint32_t window);

private:
    bool viewable(std::uint32_t window);
    std::string title(std::uint32_t window);
    std::vector<std::uint32_t> children(std::uint32_t window);

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t netWmName_ = 0;
    std::uint32_t utf8String_ = 0;
};

// Milliseconds on the monotonic clock.
double nowMs();

}  // namespace pexor::xwatch
