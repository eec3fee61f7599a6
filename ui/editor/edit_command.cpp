#include "ui/editor/edit_command.h"

#include <utility>

namespace pexor {

bool EditStep::absorb(const EditStep&) {
    return false;
}

EditCommand::EditCommand(std::unique_ptr<EditStep> step, const QString& text, int mergeId)
    : QUndoCommand(text), step_(std::move(step)), mergeId_(mergeId) {}

// The stack asks only of commands of the same id, which are all EditCommands.
bool EditCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const EditCommand*>(other);
    return step_ != nullptr && next->step_ != nullptr && step_->absorb(*next->step_);
}

void EditCommand::redo() {
    if (step_ != nullptr) step_->apply(EditDirection::Forward);
}

void EditCommand::undo() {
    if (step_ != nullptr) step_->apply(EditDirection::Backward);
}

}  // namespace pexor
