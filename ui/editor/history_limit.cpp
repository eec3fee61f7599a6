#include "ui/editor/history_limit.h"

#include <QUndoStack>

#include <algorithm>
#include <vector>

#include "ui/editor/edit_command.h"

namespace pexor {

std::size_t oldestStepsOverBound(std::span<const std::size_t> stepBytes, std::size_t bound) {
    std::size_t kept = 0;
    std::size_t held = 0;
    for (auto it = stepBytes.rbegin(); it != stepBytes.rend(); ++it) {
        if (kept > 0 && (*it > bound || held > bound - *it)) break;
        held += *it;
        ++kept;
    }
    return stepBytes.size() - kept;
}

void boundHistory(QUndoStack& history, std::size_t bound, int* floor) {
    // Steps above the index are the ones undone, still there to redo: they
    // are newer, so they count but are never the ones dropped first.
    const int first = std::max(0, *floor);
    std::vector<std::size_t> bytes;
    for (int i = first; i < history.count(); ++i) {
        const auto* command = static_cast<const EditCommand*>(history.command(i));
        bytes.push_back(command->step() != nullptr ? command->step()->bytes() : 0);
    }
    const int dropped = int(std::min<std::size_t>(
        oldestStepsOverBound(bytes, bound), std::size_t(std::max(0, history.index() - first))));
    for (int i = first; i < first + dropped; ++i) {
        // The history hands out its commands as const; they are the
        // EditCommands this editor made.
        const_cast<EditCommand*>(static_cast<const EditCommand*>(history.command(i)))->dropStep();
    }
    *floor = first + dropped;
}

}  // namespace pexor
