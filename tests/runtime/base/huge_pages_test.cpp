#include "runtime/base/huge_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pexor {
namespace {

// A block of any size is aligned as malloc aligns and can be written whole;
// from kHugeBlockBytes on it has a mapping of its own that starts on a 2 MB
// boundary (with its 16-byte header) and comes cleared.
TEST(HugePages, BlocksFromOneMegabyteLieOnWholeHugePagesOfTheirOwn) {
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
            EXPECT_TRUE(std::all_of(block, block + c.bytes, [](std::uint8_t b) { return b == 0; }));
        }
        std::memset(block, 0xA5, c.bytes);
        EXPECT_TRUE(c.bytes == 0 || block[c.bytes - 1] == 0xA5);
        freeBlock(block);
    }
    freeBlock(nullptr);  // as free(nullptr): nothing
}

// A size no mapping can hold gives nullptr, not a block too small.
TEST(HugePages, ASizeTooLargeGivesNoBlock) {
    EXPECT_EQ(allocateBlock(SIZE_MAX), nullptr);
    EXPECT_EQ(allocateBlock(SIZE_MAX - (std::size_t(3) << 20)), nullptr);
}

}  // namespace
}  // namespace pexor
