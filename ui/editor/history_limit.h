#pragma once

#include <cstddef>
#include <span>

class QUndoStack;

namespace pexor {

// The bytes the multi-size editor's history may hold before it drops its
// oldest steps.
inline constexpr std::size_t kHistoryBytes = std::size_t(64) << 20;

// How many of the oldest steps (of these sizes, oldest first) to drop so
// that the rest hold at most `bound` bytes. The newest step always stays,
// however large.
std::size_t oldestStepsOverBound(std::span<const std::size_t> stepBytes, std::size_t bound);

// Drops the steps of `history` (all EditCommands) from `*floor` up that
// oldestStepsOverBound gives, and raises `*floor`, the first step undo may
// still reach, past them.
void boundHistory(QUndoStack& history, std::size_t bound, int* floor);

}  // namespace pexor
