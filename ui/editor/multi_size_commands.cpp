/*
 * Builds the multi-size editor's undo steps and wraps each in an EditCommand for the history.
 * SizeEditStep replays a recorded SizeEdit forward or backward through applyEdit. SizeListStep
 * moves a whole SizeEntry into or out of the icon, and keeps the entry while the size is out so
 * that the opposite direction can put it back. After applying, both call their show callback with
 * a side, so the editor can bring that side up.
 */
#include "ui/editor/multi_size_commands.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace pexor {

SizeEditStep::SizeEditStep(EditedIcon& icon, SizeEdit edit, Show show)
    : icon_(icon), edit_(std::move(edit)), show_(std::move(show)) {}

void SizeEditStep::apply(EditDirection direction) {
    applyEdit(icon_, edit_, direction);
    if (show_) show_(edit_.side);
}

std::size_t SizeEditStep::bytes() const {
    // Counts the change list's reserved capacity, not just its length, so a history bounded by
    // bytes sees the memory a large edit really holds.
    return sizeof(*this) + edit_.changes.capacity() * sizeof(PixelChange);
}

EditCommand* sizeEditCommand(EditedIcon& icon, SizeEdit edit, const QString& text,
                             SizeEditStep::Show show) {
    return new EditCommand(std::make_unique<SizeEditStep>(icon, std::move(edit), std::move(show)),
                           text);
}

SizeListStep::SizeListStep(EditedIcon& icon, SizeEntry entry, Kind kind, Show show)
    : icon_(icon),
      entry_(std::move(entry)),
      side_(entry_.size.side),
      kind_(kind),
      show_(std::move(show)) {}

// The step holds the entry while the size is out of the icon.
void SizeListStep::apply(EditDirection direction) {
    // Adding is Add done forward or Remove undone; removing is Remove done or Add undone. Example:
    // undoing an Add gives true == false, which is false, so the size is taken out.
    const bool adding = (kind_ == Kind::Add) == (direction == EditDirection::Forward);
    int shown = side_;
    if (adding) {
        insertSize(icon_, std::move(entry_));
        // After the move the entry is reset, so the step holds nothing while the size is in the
        // icon.
        entry_ = {};
    } else {
        // The size after it, or the one before when it was the last.
        const std::vector<int> sides = icon_.model.sides();
        const auto at = std::find(sides.begin(), sides.end(), side_);
        // With sides {16, 32, 48}, taking out 16 shows 32 and taking out 48, the last, shows 32.
        if (at != sides.end()) shown = at + 1 != sides.end() ? *(at + 1) : *(at - 1);
        if (std::optional<SizeEntry> taken = removeSize(icon_, side_)) entry_ = std::move(*taken);
    }
    if (show_) show_(shown);
}

EditCommand* addSizeCommand(EditedIcon& icon, SizeEntry entry, const QString& text,
                            SizeListStep::Show show) {
    return new EditCommand(std::make_unique<SizeListStep>(icon, std::move(entry),
                                                          SizeListStep::Kind::Add, std::move(show)),
                           text);
}

EditCommand* removeSizeCommand(EditedIcon& icon, int side, const QString& text,
                               SizeListStep::Show show) {
    // Refuses when the icon has fewer than two sizes or lacks the side, so this command never
    // takes out an icon's only size.
    if (icon.model.sizes.size() < 2 || icon.model.find(side) == nullptr) return nullptr;
    // The step takes the size out when it is first done.
    SizeEntry placeholder;
    // Only the side matters here, because the constructor copies side_ from the entry; the real
    // entry arrives from removeSize on the first apply.
    placeholder.size.side = side;
    return new EditCommand(
        std::make_unique<SizeListStep>(icon, std::move(placeholder), SizeListStep::Kind::Remove,
                                       std::move(show)),
        text);
}

}  // namespace pexor
