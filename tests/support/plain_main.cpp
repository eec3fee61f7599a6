#include <gtest/gtest.h>

#include "base/fatal.h"

// The main() of the test executables that need no window: no QApplication,
// so no platform plugin and no QT_QPA_PLATFORM. Qt Gui's readers, where a
// test compares with them, work without one.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The same death test style as the window's tests: the child re-executes
    // the binary rather than forking a process that holds threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    pexor::setFatalPresenter([](const std::string&) {});
    return RUN_ALL_TESTS();
}
