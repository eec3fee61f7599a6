#include "ui/editor/cell_edit_command.h"

#include <QString>

namespace pexor {

CellEditCommand::CellEditCommand(CellEditView& view, int size, int stroke, CellChange change)
    : view_(view), size_(size), stroke_(stroke), changes_{change} {
    setText(QStringLiteral("画笔"));
}

bool CellEditCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const CellEditCommand*>(other);
    if (next->stroke_ != stroke_ || next->size_ != size_) return false;
    changes_.insert(changes_.end(), next->changes_.begin(), next->changes_.end());
    return true;
}

void CellEditCommand::redo() {
    for (const CellChange& c : changes_)
        view_.showCellState(size_, c.cell, c.after, c.previewAfter);
}

// Backwards, so that a cell painted twice ends in its state from before the
// stroke.
void CellEditCommand::undo() {
    for (auto c = changes_.rbegin(); c != changes_.rend(); ++c)
        view_.showCellState(size_, c->cell, c->before, c->previewBefore);
}

}  // namespace pexor
