#include "ui/editor/cell_edit_command.h"

#include <QString>

namespace pexor {
namespace {

// The id of the steps that may merge: the cells of a stroke.
constexpr int kCellStrokeId = 1;

}  // namespace

CellStroke::CellStroke(CellEditView& view, int size, int stroke, CellChange change)
    : view_(view), size_(size), stroke_(stroke), changes_{change} {}

bool CellStroke::absorb(const EditStep& next) {
    const auto* cells = dynamic_cast<const CellStroke*>(&next);
    if (cells == nullptr || cells->stroke_ != stroke_ || cells->size_ != size_) return false;
    changes_.insert(changes_.end(), cells->changes_.begin(), cells->changes_.end());
    return true;
}

// Undone backwards, so that a cell painted twice ends in its state from
// before the stroke.
void CellStroke::apply(EditDirection direction) {
    if (direction == EditDirection::Forward) {
        for (const CellChange& c : changes_)
            view_.showCellState(size_, c.cell, c.after, c.previewAfter);
        return;
    }
    for (auto c = changes_.rbegin(); c != changes_.rend(); ++c)
        view_.showCellState(size_, c->cell, c->before, c->previewBefore);
}

EditCommand* cellEditCommand(CellEditView& view, int size, int stroke, CellChange change) {
    return new EditCommand(std::make_unique<CellStroke>(view, size, stroke, change),
                           QStringLiteral("画笔"), kCellStrokeId);
}

}  // namespace pexor
