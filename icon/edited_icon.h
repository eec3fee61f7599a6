#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "icon/icon_model.h"
#include "icon/pixel_selection.h"
#include "picture/picture.h"

namespace pexor {

// An icon of many sizes being edited: the model, the picture it was made
// from (to make a size again), and per size which pixels were painted by
// hand, which making a size again keeps.
struct EditedIcon {
    IconModel model;
    std::shared_ptr<const Picture> picture;
    // One vector per size of the model, in its order: 1 where painted by hand.
    std::vector<std::vector<std::uint8_t>> handPainted;
    // The selected pixels of the size being edited, and those that float.
    PixelSelection selection;

    // An icon of these sizes made from `picture`, nothing painted by hand.
    static EditedIcon made(IconModel model, std::shared_ptr<const Picture> picture);
    bool empty() const { return model.sizes.empty(); }
    // The hand-painted marks of a side; null for a side the icon lacks.
    std::vector<std::uint8_t>* hand(int side);
    const std::vector<std::uint8_t>* hand(int side) const;
};

// One pixel an edit changes: its colour, mask bit and hand mark before and
// after.
struct PixelChange {
    std::uint32_t index = 0;  // y * side + x
    std::uint32_t before = 0;
    std::uint32_t after = 0;
    std::uint8_t maskBefore = 0;
    std::uint8_t maskAfter = 0;
    std::uint8_t handBefore = 0;
    std::uint8_t handAfter = 0;
};

// An edit of one size: only the pixels it changed, so that undoing it puts
// back what was there and nothing else.
struct SizeEdit {
    int side = 0;
    std::vector<PixelChange> changes;
    bool empty() const { return changes.empty(); }
};

// What marks an edit leaves on the pixels it changes.
enum class HandMark {
    Painted,  // painted or imported by hand: kept when the size is made again
    Made,     // made from the picture again: no longer hand-painted
};

// The edit that turns `before` into `after` (two states of one size of
// `icon`), marking the changed pixels; empty when they are equal or their
// sides differ from the icon's size.
SizeEdit diffSize(const EditedIcon& icon, const IconSize& before, const IconSize& after,
                  HandMark mark);

// Applies an edit forwards (after) or backwards (before). An edit of a side
// the icon lacks, or with an index past its pixels, changes nothing and
// gives false.
enum class EditDirection { Forward, Backward };
bool applyEdit(EditedIcon& icon, const SizeEdit& edit, EditDirection direction);

// The edit that makes `side` from the picture again, keeping every pixel
// painted by hand unless `keepHand` is false, which makes the whole size
// again and clears its marks; empty without a picture.
SizeEdit regenerateEdit(const EditedIcon& icon, int side, bool keepHand = true);

// How many pixels of `side` are marked as painted by hand.
std::size_t handPaintedCount(const EditedIcon& icon, int side);

// The smallest and largest side a size may have, as pexor-ico's --sizes
// takes them.
inline constexpr int kSmallestEditedSide = 1;
inline constexpr int kLargestEditedSide = 256;

// A whole size with its hand marks, as one is added to an icon or taken out.
struct SizeEntry {
    IconSize size;
    std::vector<std::uint8_t> hand;
};

// A size of `side` made from the picture as the others were, nothing painted
// by hand; a transparent one without a picture. None for a side outside
// kSmallestEditedSide to kLargestEditedSide or one the icon has.
std::optional<SizeEntry> newSizeEntry(const EditedIcon& icon, int side);
// Puts a size in among the others, in order of side; false (and no change)
// when the icon has its side or the entry doesn't fit its size.
bool insertSize(EditedIcon& icon, SizeEntry entry);
// Takes the size of `side` out and gives it back; none (and no change) when
// the icon lacks it or it is the last one.
std::optional<SizeEntry> removeSize(EditedIcon& icon, int side);

// The edit that puts a size made by hand (handMadeSize) in place of `side`,
// every pixel of it marked as painted by hand.
SizeEdit replaceEdit(const EditedIcon& icon, const IconSize& made);

}  // namespace pexor
