// Times one start of a program on the X display in DISPLAY:
//   pexor_startup_watch <program> <title>
// Starts the program and prints two times in milliseconds from the start:
// the first map of a top-level window with the title, as the display reports
// it (so its resolution is the display's and the scheduler's, not a
// polling period's), and the moment that window holds its final content, a
// window of another program mapped inside one of its own (the browser behind
// the welcome view), found by looking every 5 ms, or "-" when none comes
// within 10 s. Then ends the program.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/welcome/x_windows.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: pexor_startup_watch <program> <title>\n", stderr);
        return 2;
    }
    const char* display = std::getenv("DISPLAY");
    pexor::xwatch::Display x(display ? display : "");
    if (!x.ok()) return 1;
    x.watchTopLevelMaps();
    const double start = pexor::xwatch::nowMs();
    const pid_t program = ::fork();
    if (program == 0) {
        ::execl(argv[1], argv[1], static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const double mapped = x.waitForTitledMap(argv[2], start + 10000);
    const double firstMap = mapped < 0 ? -1 : mapped - start;
    double final = -1;
    while (firstMap >= 0 && pexor::xwatch::nowMs() - start < 10000) {
        const auto windows = x.titledWindows(argv[2]);
        if (!windows.empty()) {
            if (x.viewableDepth(windows.front()) >= 2) {
                final = pexor::xwatch::nowMs() - start;
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(program, SIGTERM);
    ::waitpid(program, nullptr, 0);
    if (firstMap < 0) return 1;
    if (final < 0)
        std::printf("%.1f -\n", firstMap);
    else
        std::printf("%.1f %.1f\n", firstMap, final);
    return 0;
}
