#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace pexor {

// A byte of a signature that matches any value.
inline constexpr int kAnyByte = -1;

// Whether `bytes` begin with `signature`, where kAnyByte matches every byte.
inline bool hasSignature(std::span<const std::uint8_t> bytes,
                         std::initializer_list<int> signature) {
    if (bytes.size() < signature.size()) return false;
    std::size_t i = 0;
    for (const int expected : signature) {
        if (expected != kAnyByte && expected != bytes[i]) return false;
        ++i;
    }
    return true;
}

}  // namespace pexor
