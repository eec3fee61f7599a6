#include "cli/byte_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace pexor::cli {
namespace {

// One thread holds `held` bytes of a gate of 100; another asks for `asked`.
// It goes at once when the two fit or nothing is held, and otherwise only
// once the first is given back (waiting on it can't be proved by a clock, but
// entering too early shows within the 200 ms it is given).
TEST(ByteGate, WaitsWhileOthersHoldWhatWouldPassTheBoundAndNeverForEver) {
    const struct {
        std::uint64_t held;
        std::uint64_t asked;
        bool goesAtOnce;
    } cases[] = {
        {60, 40, true},   // fits exactly
        {60, 41, false},  // one byte past the bound
        {0, 500, true},   // alone, larger than the bound
        {1, 500, false},  // larger than the bound beside another
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " held, " << c.asked << " asked");
        ByteGate gate(100);
        std::atomic<bool> holding{false}, letGo{false}, entered{false};
        std::thread holder([&] {
            const ByteGate::Pass pass = gate.enter(c.held);
            holding = true;
            while (!letGo) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        while (!holding) std::this_thread::yield();
        std::thread asker([&] {
            const ByteGate::Pass pass = gate.enter(c.asked);
            entered = true;
        });
        for (int ms = 0; ms < 200 && !entered; ++ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(entered.load(), c.goesAtOnce);
        letGo = true;
        holder.join();
        asker.join();
        EXPECT_TRUE(entered);
        EXPECT_EQ(gate.held(), 0u);
    }
}

}  // namespace
}  // namespace pexor::cli
