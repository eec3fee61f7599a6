#include "runtime/base/large_blocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <mutex>

namespace pexor {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Before every block: the length of its own mapping, 0 for one from malloc.
// Its size keeps the block aligned as malloc aligns.
struct alignas(16) BlockHeader {
    std::size_t mapped;
};
static_assert(sizeof(BlockHeader) == 16);

BlockHeader* headerOf(const void* block) {
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) -
                                          sizeof(BlockHeader));
}

// Huge blocks given back, kept for the next ones (up to kKeptHugeBytes in
// all): unmapping a block stops every other thread of the process to flush
// its address translations, and a kept block's pages are already in place.
// A fixed table, since the allocator can't allocate.
constexpr std::size_t kKeptHugeBytes = std::size_t(64) << 20;
struct KeptBlock {
    void* start;
    std::size_t length;
};
struct Kept {
    std::mutex lock;
    KeptBlock blocks[32];
    std::size_t count = 0;
    std::size_t bytes = 0;
};
Kept& kept() {
    static Kept k;
    return k;
}

// The smallest kept block of at least `length`, taken from the table; nullptr
// when there is none.
void* takeKept(std::size_t length) {
    Kept& k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    std::size_t best = k.count;
    for (std::size_t i = 0; i < k.count; ++i) {
        if (k.blocks[i].length >= length &&
            (best == k.count || k.blocks[i].length < k.blocks[best].length)) {
            best = i;
        }
    }
    if (best == k.count) return nullptr;
    void* start = k.blocks[best].start;
    k.bytes -= k.blocks[best].length;
    k.blocks[best] = k.blocks[--k.count];
    return start;
}

// Keeps a block given back if there is room, else unmaps it.
void keepOrUnmap(void* start, std::size_t length) {
    {
        Kept& k = kept();
        const std::lock_guard<std::mutex> hold(k.lock);
        if (k.count < std::size(k.blocks) && k.bytes + length <= kKeptHugeBytes) {
            k.blocks[k.count++] = {start, length};
            k.bytes += length;
            return;
        }
    }
    ::munmap(start, length);
}

}  // namespace

void* allocateBlock(std::size_t bytes) noexcept {
    if (bytes > SIZE_MAX - 2 * kHugePage) return nullptr;
    const std::size_t total = bytes + sizeof(BlockHeader);
    if (bytes < kHugeBlockBytes) {
        void* raw = std::malloc(total);
        if (raw == nullptr) return nullptr;
        auto* header = static_cast<BlockHeader*>(raw);
        header->mapped = 0;
        return header + 1;
    }
    // Whole 2 MB pages, starting on one: map one page more than needed and
    // give back what lies before the first boundary and after the last page.
    const std::size_t length = (total + kHugePage - 1) & ~(kHugePage - 1);
    if (void* start = takeKept(length)) {
        auto* header = static_cast<BlockHeader*>(start);
        return header + 1;  // its header still gives the length of its mapping
    }
    void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (first + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    if (start > first) ::munmap(raw, start - first);
    const std::size_t after = kHugePage - (start - first);
    if (after > 0) ::munmap(reinterpret_cast<void*>(start + length), after);
    ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    auto* header = reinterpret_cast<BlockHeader*>(start);
    header->mapped = length;
    return header + 1;
}

void freeBlock(void* block) noexcept {
    if (block == nullptr) return;
    BlockHeader* header = headerOf(block);
    if (header->mapped == 0) {
        std::free(header);
    } else {
        keepOrUnmap(header, header->mapped);
    }
}

bool isHugeBlock(const void* block) noexcept {
    return block != nullptr && headerOf(block)->mapped != 0;
}

}  // namespace pexor
