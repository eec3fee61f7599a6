#pragma once

#include <thread>

namespace pexor {

// Fontconfig reads its configuration and every font cache the first time a
// font is looked up: several milliseconds that the main window's
// construction would otherwise wait for before its first map. A FontWarmUp
// does that on a thread of its own while the application object connects to
// the display; Qt then finds fontconfig ready. Fontconfig is thread-safe, so
// a lookup that comes first only means less was gained.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits for the thread; the destructor does too.
    void wait();

private:
    std::thread thread_;
};

}  // namespace pexor
