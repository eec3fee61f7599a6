#pragma once

#include <QUndoCommand>

#include <cstddef>
#include <memory>

#include "icon/edited_icon.h"

namespace pexor {

// What one step of an editor's history changes, done and undone on the
// model it belongs to: the cells of one stroke of the classic editor, the
// edit of one size of the multi-size editor.
class EditStep {
public:
    virtual ~EditStep() = default;
    virtual void apply(EditDirection direction) = 0;
    // Takes the step pushed after this one into it when the two are one step
    // (the cells of one stroke); false keeps them apart.
    virtual bool absorb(const EditStep& next);
    // The bytes it holds, which the history's memory bound counts.
    virtual std::size_t bytes() const { return 0; }
};

// One step of either editor's undo history, under the name its history
// shows. Steps pushed with the same `mergeId` may merge (QUndoCommand::id);
// -1 never merges.
class EditCommand : public QUndoCommand {
public:
    EditCommand(std::unique_ptr<EditStep> step, const QString& text, int mergeId = -1);

    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand* other) override;
    void redo() override;
    void undo() override;

    // Null once dropped.
    const EditStep* step() const { return step_.get(); }
    // Frees the step; the command then does nothing. For the oldest steps
    // of a history past its memory bound, which undo no longer reaches.
    void dropStep() { step_.reset(); }

private:
    std::unique_ptr<EditStep> step_;
    int mergeId_;
};

}  // namespace pexor
