#include "cli/spare_pool.h"

#include <gtest/gtest.h>

namespace pexor::cli {
namespace {

// A picture is lent every spare thread there is, the next one none until
// the lease ends; a thread that runs out of pictures becomes spare.
TEST(SparePool, LendsEveryThreadThatIsSpareToOnePictureAtATime) {
    SparePool pool(1);
    {
        const SparePool::Lease first = pool.lend();
        EXPECT_EQ(first.threads(), 1);
        const SparePool::Lease second = pool.lend();
        EXPECT_EQ(second.threads(), 0) << "the first picture holds the spare thread";
    }
    EXPECT_EQ(pool.lend().threads(), 1) << "given back when the lease ends";
    pool.join();
    EXPECT_EQ(pool.lend().threads(), 2) << "a thread with no picture left joins";
}

// With -j 1, or as many pictures as threads, nothing is spare.
TEST(SparePool, NoneSpareLendsNothing) {
    SparePool pool(0);
    EXPECT_EQ(pool.lend().threads(), 0);
}

}  // namespace
}  // namespace pexor::cli
