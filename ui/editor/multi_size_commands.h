#pragma once

#include <QUndoCommand>

#include <functional>

#include "icon/edited_icon.h"

namespace pexor {

// One step of the multi-size editor's history: an edit of one size, done
// and undone on the model by applyEdit. Doing or undoing it calls `show`
// with its side, so that undoing a step of another size brings that size up.
class SizeEditCommand : public QUndoCommand {
public:
    using Show = std::function<void(int side)>;
    SizeEditCommand(EditedIcon& icon, SizeEdit edit, const QString& text, Show show);

    void redo() override;
    void undo() override;

    int side() const { return edit_.side; }

private:
    EditedIcon& icon_;
    SizeEdit edit_;
    Show show_;
};

}  // namespace pexor
