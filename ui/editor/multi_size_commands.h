#pragma once

#include <functional>

#include "icon/edited_icon.h"
#include "ui/editor/edit_command.h"

namespace pexor {

// One step of the multi-size editor's history: an edit of one size, done
// and undone on the model by applyEdit. Doing or undoing it calls `show`
// with its side, so that undoing a step of another size brings that size up.
class SizeEditStep : public EditStep {
public:
    using Show = std::function<void(int side)>;
    SizeEditStep(EditedIcon& icon, SizeEdit edit, Show show);

    void apply(EditDirection direction) override;
    std::size_t bytes() const override;

    int side() const { return edit_.side; }

private:
    EditedIcon& icon_;
    SizeEdit edit_;
    Show show_;
};

// The history's step of an edit, under the name of the tool or button that
// made it.
EditCommand* sizeEditCommand(EditedIcon& icon, SizeEdit edit, const QString& text,
                             SizeEditStep::Show show);

// One step that adds a size to the icon or takes one out, the whole size
// with its hand marks. Doing or undoing it calls `show` with the side to
// bring up: the added size, or the one next to the size taken out.
class SizeListStep : public EditStep {
public:
    using Show = std::function<void(int side)>;
    enum class Kind { Add, Remove };
    SizeListStep(EditedIcon& icon, SizeEntry entry, Kind kind, Show show);

    void apply(EditDirection direction) override;

private:
    EditedIcon& icon_;
    SizeEntry entry_;
    int side_;
    Kind kind_;
    Show show_;
};

// The history's step that adds `entry`, or takes out the size of `side`
// (null when there is nothing to take out).
EditCommand* addSizeCommand(EditedIcon& icon, SizeEntry entry, const QString& text,
                            SizeListStep::Show show);
EditCommand* removeSizeCommand(EditedIcon& icon, int side, const QString& text,
                               SizeListStep::Show show);

}  // namespace pexor
