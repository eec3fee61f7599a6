#pragma once

#include <vector>

#include "icon/document.h"
#include "ui/editor/edit_command.h"

namespace pexor {

// What the editor changes of a cell: its state in the document and the pixel
// of its preview.
struct CellChange {
    Cell cell;
    CellState before;
    CellState after;
    ColourValue previewBefore = 0;
    ColourValue previewAfter = 0;
};

// Where a cell edit is shown and made: the editor sets the cell's state in
// the document and draws the cell on its grid and preview.
class CellEditView {
public:
    virtual ~CellEditView() = default;
    virtual void showCellState(int size, Cell cell, const CellState& state,
                               ColourValue previewColour) = 0;
};

// One stroke of the pen on one size: each painted cell is pushed as a step
// of its own, and the cells of the same stroke merge into the first, so that
// one undo takes back the whole stroke and nothing of the one before. A cell
// painted twice in a stroke keeps its state from before the stroke.
class CellStroke : public EditStep {
public:
    CellStroke(CellEditView& view, int size, int stroke, CellChange change);

    void apply(EditDirection direction) override;
    bool absorb(const EditStep& next) override;

    int stroke() const { return stroke_; }
    int size() const { return size_; }
    const std::vector<CellChange>& changes() const { return changes_; }

private:
    CellEditView& view_;
    int size_;
    int stroke_;
    std::vector<CellChange> changes_;
};

// The history's step of one painted cell, named as the pen ("画笔").
EditCommand* cellEditCommand(CellEditView& view, int size, int stroke, CellChange change);

}  // namespace pexor
