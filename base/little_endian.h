#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Writing the little-endian fields of file headers (icons, BMP snapshots, the
// hand-made pictures of tests and benchmarks): in place at an offset from 0,
// or appended. Usable at compile time, so constant blocks can be built with
// them. Reading goes through the bounds-checked reader instead.
namespace pexor {

constexpr void putLe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
constexpr void putLe32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    putLe16(bytes, offset, value & 0xFFFF);
    putLe16(bytes, offset + 2, value >> 16);
}
// JPEG's markers are the one big-endian field the hand-made pictures need.
constexpr void putBe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<std::uint8_t>(value);
}

inline void appendLe16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
inline void appendLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    appendLe16(out, value & 0xFFFF);
    appendLe16(out, value >> 16);
}

}  // namespace pexor
