#include "base/fresh_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace pexor {

namespace {

// Below this, the call that maps the pages costs about what their faults do.
constexpr std::size_t kSmallestPrepared = std::size_t{256} << 10;

std::uintptr_t roundUp(std::uintptr_t at, std::uintptr_t unit) {
    return (at + unit - 1) & ~(unit - 1);
}
std::uintptr_t roundDown(std::uintptr_t at, std::uintptr_t unit) {
    return at & ~(unit - 1);
}

}  // namespace

bool prepareFreshBuffer(void* start, std::size_t size) {
    if (start == nullptr || size < kSmallestPrepared) return false;
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const std::uintptr_t hugeBegin = roundUp(first, kHuge);
    const std::uintptr_t hugeEnd = roundDown(first + size, kHuge);
    if (hugeEnd > hugeBegin) {
        ::madvise(reinterpret_cast<void*>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
    }
    // Only the pages wholly inside: the partial ones at either end may hold
    // another allocation's bytes, which mapping in would not harm but would
    // count as this buffer's.
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t begin = roundUp(first, kPage);
    const std::uintptr_t end = roundDown(first + size, kPage);
    if (end <= begin) return false;
    return ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0;
}

}  // namespace pexor
