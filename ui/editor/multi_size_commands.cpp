#include "ui/editor/multi_size_commands.h"

#include <utility>

namespace pexor {

SizeEditCommand::SizeEditCommand(EditedIcon& icon, SizeEdit edit, const QString& text, Show show)
    : QUndoCommand(text), icon_(icon), edit_(std::move(edit)), show_(std::move(show)) {}

void SizeEditCommand::redo() {
    applyEdit(icon_, edit_, EditDirection::Forward);
    if (show_) show_(edit_.side);
}

void SizeEditCommand::undo() {
    applyEdit(icon_, edit_, EditDirection::Backward);
    if (show_) show_(edit_.side);
}

}  // namespace pexor
