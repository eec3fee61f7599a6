#include "ui/editor/multi_size_commands.h"

#include <utility>

namespace pexor {

SizeEditStep::SizeEditStep(EditedIcon& icon, SizeEdit edit, Show show)
    : icon_(icon), edit_(std::move(edit)), show_(std::move(show)) {}

void SizeEditStep::apply(EditDirection direction) {
    applyEdit(icon_, edit_, direction);
    if (show_) show_(edit_.side);
}

std::size_t SizeEditStep::bytes() const {
    return sizeof(*this) + edit_.changes.capacity() * sizeof(PixelChange);
}

EditCommand* sizeEditCommand(EditedIcon& icon, SizeEdit edit, const QString& text,
                             SizeEditStep::Show show) {
    return new EditCommand(std::make_unique<SizeEditStep>(icon, std::move(edit), std::move(show)),
                           text);
}

}  // namespace pexor
