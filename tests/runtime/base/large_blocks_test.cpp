#include "runtime/base/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace pexor {
namespace {

// A block of any size is aligned as malloc aligns and can be written whole;
// from kHugeBlockBytes on it has a mapping of its own that starts on a 2 MB
// boundary (with its 16-byte header).
TEST(LargeBlocks, BlocksFromOneMegabyteLieOnWholeHugePagesOfTheirOwn) {
    const struct {
        const char* name;
        std::size_t bytes;
        bool huge;
    } cases[] = {
        {"empty", 0, false},
        {"small", 100, false},
        {"just below the bound", kHugeBlockBytes - 1, false},
        {"at the bound", kHugeBlockBytes, true},
        {"a reduced picture", std::size_t(1334) * 1000 * 4, true},
        {"whole huge pages, header aside", (std::size_t(4) << 20) - 16, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* block = static_cast<std::uint8_t*>(allocateBlock(c.bytes));
        ASSERT_NE(block, nullptr);
        const auto at = reinterpret_cast<std::uintptr_t>(block);
        EXPECT_EQ(at % 16, 0u);
        EXPECT_EQ(isHugeBlock(block), c.huge);
        if (c.huge) {
            EXPECT_EQ((at - 16) % (std::uintptr_t(2) << 20), 0u);
        }
        std::memset(block, 0xA5, c.bytes);
        EXPECT_TRUE(c.bytes == 0 || block[c.bytes - 1] == 0xA5);
        freeBlock(block);
    }
    freeBlock(nullptr);  // as free(nullptr): nothing
}

// A huge block given back is given again for the next block it holds, the
// smallest of those kept that does; one too small for it is not.
TEST(LargeBlocks, AHugeBlockGivenBackServesTheNextThatFits) {
    constexpr std::size_t kMB = std::size_t(1) << 20;
    void* six = allocateBlock(5 * kMB);   // on 6 MB
    void* four = allocateBlock(3 * kMB);  // on 4 MB
    freeBlock(six);
    freeBlock(four);
    void* bigger = allocateBlock(7 * kMB);  // on 8 MB: neither holds it
    EXPECT_NE(bigger, six);
    EXPECT_NE(bigger, four);
    void* again = allocateBlock(2 * kMB);  // on 4 MB: the smallest that fits
    EXPECT_EQ(again, four);
    EXPECT_TRUE(isHugeBlock(again));
    std::memset(again, 1, 2 * kMB);
    void* last = allocateBlock(4 * kMB);  // on 6 MB
    EXPECT_EQ(last, six);
    for (void* block : {bigger, again, last}) freeBlock(block);
}

// A size no mapping can hold gives nullptr, not a block too small.
TEST(LargeBlocks, ASizeTooLargeGivesNoBlock) {
    EXPECT_EQ(allocateBlock(SIZE_MAX), nullptr);
    EXPECT_EQ(allocateBlock(SIZE_MAX - (std::size_t(3) << 20)), nullptr);
}

}  // namespace
}  // namespace pexor
