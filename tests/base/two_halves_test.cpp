#include "base/two_halves.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace pexor {
namespace {

// Both halves run, the second on a thread of its own, and what a half throws
// reaches the caller only after both have finished: the first half's
// exception when both throw.
TEST(RunTwoHalves, RunsBothAndThrowsWhatAHalfThrewOnceBothAreDone) {
    const struct {
        const char* name;
        bool firstThrows, secondThrows;
        const char* thrown;  // nullptr: nothing
    } cases[] = {
        {"neither throws", false, false, nullptr},
        {"the first throws", true, false, "first"},
        {"the second throws", false, true, "second"},
        {"both throw", true, true, "first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::thread::id firstThread, secondThread;
        bool firstDone = false, secondDone = false;
        std::string thrown;
        try {
            runTwoHalves(
                [&] {
                    firstThread = std::this_thread::get_id();
                    firstDone = true;
                    if (c.firstThrows) throw std::runtime_error("first");
                },
                [&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    secondThread = std::this_thread::get_id();
                    secondDone = true;
                    if (c.secondThrows) throw std::runtime_error("second");
                });
        } catch (const std::runtime_error& e) {
            thrown = e.what();
        }
        EXPECT_TRUE(firstDone);
        EXPECT_TRUE(secondDone);
        EXPECT_EQ(firstThread, std::this_thread::get_id());
        EXPECT_NE(secondThread, firstThread);
        EXPECT_EQ(thrown, c.thrown ? c.thrown : "");
    }
}

}  // namespace
}  // namespace pexor
