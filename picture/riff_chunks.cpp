/*
 * Looks up one top-level chunk of a RIFF file by walking chunk headers, and returns a view into
 * `riff` itself, not a copy.
 */
#include "picture/riff_chunks.h"

#include <algorithm>

namespace pexor {

std::span<const std::uint8_t> riffChunk(std::span<const std::uint8_t> riff,
                                        const std::array<char, 4>& name) {
    // Widened to 64 bits so that at + 8 + size cannot wrap.
    const auto le32 = [&](std::size_t at) {
        return std::uint64_t(riff[at]) | std::uint64_t(riff[at + 1]) << 8 |
               std::uint64_t(riff[at + 2]) << 16 | std::uint64_t(riff[at + 3]) << 24;
    };
    if (riff.size() < 12) return {};
    // The RIFF size counts what follows its own 8 bytes.
    const std::uint64_t end = std::min<std::uint64_t>(riff.size(), le32(4) + 8);
    std::uint64_t at = 12;
    while (at + 8 <= end) {
        const std::uint64_t size = le32(at + 4);
        // The loop test keeps at + 8 <= end, so this subtraction cannot underflow.
        if (size > end - at - 8) return {};
        if (std::equal(name.begin(), name.end(), riff.begin() + std::ptrdiff_t(at))) {
            return riff.subspan(std::size_t(at + 8), std::size_t(size));
        }
        // A size of 5 moves at on by 14, past the pad byte.
        at += 8 + size + (size & 1);
    }
    return {};
}

}  // namespace pexor
