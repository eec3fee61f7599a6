#include "base/fresh_buffer.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdint>

#include <gtest/gtest.h>

namespace pexor {
namespace {

constexpr std::size_t kBufferBytes = std::size_t{8} << 20;

// A fresh anonymous mapping, in small pages so that each first write of a
// page faults unless something mapped it in beforehand.
struct FreshMapping {
    void* start =
        ::mmap(nullptr, kBufferBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    FreshMapping() { ::madvise(start, kBufferBytes, MADV_NOHUGEPAGE); }
    ~FreshMapping() { ::munmap(start, kBufferBytes); }
};

long minorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The page faults that writing every page of the buffer takes. A byte a page
// is enough to fault it in, and the writes are left uninstrumented: under
// AddressSanitizer a checked write also faults in the pages of its shadow.
__attribute__((no_sanitize("address"))) long faultsWriting(void* start) {
    const long before = minorFaults();
    auto* bytes = static_cast<volatile std::uint8_t*>(start);
    for (std::size_t at = 0; at < kBufferBytes; at += 4096) bytes[at] = 0x5A;
    return minorFaults() - before;
}

TEST(FreshBuffer, WritingAPreparedBufferTakesNoFaultPerPage) {
    FreshMapping plain;
    FreshMapping prepared;
    ASSERT_NE(plain.start, MAP_FAILED);
    ASSERT_NE(prepared.start, MAP_FAILED);
    // The instrument sees a fault for each 4 KB page of an unprepared buffer.
    EXPECT_GT(faultsWriting(plain.start), long(kBufferBytes / 4096 / 2));

    // Offset by a few bytes, as a heap allocation is: the partial pages at
    // the ends are left alone, the rest mapped in.
    auto* inside = static_cast<std::uint8_t*>(prepared.start) + 16;
    if (!prepareFreshBuffer(inside, kBufferBytes - 32)) {
        GTEST_SKIP() << "this kernel can't map pages in ahead of use";
    }
    EXPECT_LT(faultsWriting(prepared.start), 8);
    EXPECT_EQ(static_cast<std::uint8_t*>(prepared.start)[kBufferBytes / 2], 0x5A);
}

TEST(FreshBuffer, SmallOrMissingBuffersAreLeftAlone) {
    std::uint8_t small[4096];
    EXPECT_FALSE(prepareFreshBuffer(small, sizeof small));
    EXPECT_FALSE(prepareFreshBuffer(nullptr, kBufferBytes));
}

}  // namespace
}  // namespace pexor
