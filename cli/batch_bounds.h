#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/files.h"

namespace pexor::cli {

// What a batch's pictures may hold at once, files and decoding together:
// what one picture may take alone (a file read whole is bounded by
// kMaxWholeFileBytes, a decode with its file by kMostDecodeBytes), so a
// batch on any number of threads peaks where a single picture may.
inline constexpr std::uint64_t kBatchBudgetBytes = kMaxWholeFileBytes;

// The threads a batch may keep at work: what was asked, but no more than
// there are cores (more threads only wait on each other), and at least one.
// `cores` 0 is a count the system doesn't know, taken as 1.
inline int allowedThreads(int asked, unsigned cores) {
    return int(
        std::clamp<std::uint64_t>(std::uint64_t(std::max(asked, 1)), 1, std::max(cores, 1u)));
}

// The threads a batch starts, one picture each at a time: those allowed,
// but no more than there are pictures. The rest are spare from the start.
inline int batchThreads(int asked, std::size_t pictures, unsigned cores) {
    return int(std::min<std::uint64_t>(std::uint64_t(allowedThreads(asked, cores)),
                                       std::max<std::size_t>(pictures, 1)));
}

}  // namespace pexor::cli
