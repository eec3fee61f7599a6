#pragma once

#include <cstddef>
#include <cstdint>

namespace pexor {

// Writes the whole buffer to a descriptor, resuming after short writes and
// signals; false when the descriptor refuses it.
bool writeAll(int fd, const void* data, std::size_t size);

// What preadAll gives when reading failed.
inline constexpr std::size_t kReadFailed = ~std::size_t{0};

// Up to n bytes of the file from the offset on, resuming after short reads
// and signals: fewer only at the end of the file; kReadFailed on an error.
std::size_t preadAll(int fd, std::uint8_t* into, std::size_t n, std::uint64_t offset);

}  // namespace pexor
