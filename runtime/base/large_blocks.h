#pragma once

#include <cstddef>

namespace pexor {

// Blocks of memory for operator new. One of kHugeBlockBytes or more gets a
// mapping of its own on whole 2 MB pages, asked for as huge pages: fresh
// memory costs a page fault for every page first touched, and a large
// vector (a picture, a level of cells) would otherwise take hundreds. Such
// a block given back is kept (up to 64 MB of them) for the next one it can
// hold, the smallest that fits. Smaller blocks come from malloc. Either is
// given back with freeBlock. nullptr when there is no memory.
inline constexpr std::size_t kHugeBlockBytes = std::size_t(1) << 20;
void* allocateBlock(std::size_t bytes) noexcept;
void freeBlock(void* block) noexcept;
// Whether a block allocateBlock gave lies on huge pages of its own.
bool isHugeBlock(const void* block) noexcept;

}  // namespace pexor
