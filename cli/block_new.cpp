// pexor-ico's operator new and delete: every block through allocateBlock, so
// that the large ones (a picture, a level of cells, a band's resampled rows)
// lie on huge pages of their own and cost a few page faults instead of one
// for every 4 KB. Where a page fault is slow, as in many virtual machines,
// those faults were most of the time an icon of a large picture took.
// Compiled into the program only, not into the libraries its tests link.
#include <new>

#include "runtime/base/large_blocks.h"

namespace {

void* newBlock(std::size_t bytes) {
    for (;;) {
        if (void* block = pexor::allocateBlock(bytes)) return block;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

void* operator new(std::size_t bytes) {
    return newBlock(bytes);
}
void* operator new[](std::size_t bytes) {
    return newBlock(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return newBlock(bytes);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return newBlock(bytes);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept {
    pexor::freeBlock(block);
}
void operator delete[](void* block) noexcept {
    pexor::freeBlock(block);
}
void operator delete(void* block, std::size_t) noexcept {
    pexor::freeBlock(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    pexor::freeBlock(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    pexor::freeBlock(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    pexor::freeBlock(block);
}
