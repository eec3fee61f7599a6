/*
 * The press decides whether the drag moves the lifted selection or draws a new rectangle. Moves
 * either shift the floating pixels by each step's change or stretch the rectangle. The release
 * drops the selection after a click that had no drag.
 */
#include "ui/editor/tools/selection_tools.h"

namespace pexor {

void SelectionTool::press(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
    PixelSelection* selection = environment.selection;
    if (selection == nullptr) return;
    dragged_ = false;
    from_ = at;
    const bool onThisSize = selection->active() && selection->side == size.side;
    // With nothing selected on this size, the move tool selects the whole size before it lifts.
    if (movesOnly_ && !onThisSize) *selection = {size.side, {0, 0, size.side, size.side}, {}};
    moving_ = movesOnly_ || (onThisSize && selection->rect.contains(at.x, at.y));
    if (moving_) {
        liftSelection(*selection, size);
        return;
    }
    // A press that starts a new rectangle first puts down any floating pixels.
    putDown(*selection, size);
    *selection = {size.side, rectBetween(at.x, at.y, at.x, at.y, size.side), {}};
}

void SelectionTool::move(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
    PixelSelection* selection = environment.selection;
    if (selection == nullptr || selection->side != size.side) return;
    if (moving_) {
        moveSelection(*selection, size, at.x - from_.x, at.y - from_.y);
        from_ = at;
        return;
    }
    // Once the pointer leaves the pressed pixel the press counts as a drag, even if the pointer
    // comes back to it.
    if (at != from_) dragged_ = true;
    if (dragged_) selection->rect = rectBetween(from_.x, from_.y, at.x, at.y, size.side);
}

void SelectionTool::release(IconSize& size, PixelPoint at, ToolEnvironment& environment) {
    move(size, at, environment);
    PixelSelection* selection = environment.selection;
    // A click with no drag and no move clears the selection.
    if (selection != nullptr && !moving_ && !dragged_) *selection = {};
}

}  // namespace pexor
