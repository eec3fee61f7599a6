/*
 * Keeps an icon model under edit with a per-pixel hand mark for each size, where handPainted[i]
 * belongs to model.sizes[i]. An edit is a list of PixelChange records made by diffing two states
 * of a size. applyEdit plays that list forward or backward, so undo restores exactly the changed
 * pixels, masks and marks. regenerateEdit and newSizeEntry make sizes from the picture again,
 * regenerateEdit keeping hand-painted pixels by default. insertSize and removeSize keep model
 * sizes and hand vectors in step, and insertSize places a size in side order.
 */
#include "icon/edited_icon.h"

#include <algorithm>
#include <utility>

#include "icon/picture_icon.h"

namespace pexor {

EditedIcon EditedIcon::made(IconModel model, std::shared_ptr<const Picture> picture) {
    EditedIcon icon;
    icon.handPainted.reserve(model.sizes.size());
    // One zero mark per pixel, so each hand vector's length matches its size's pixel count.
    for (const IconSize& size : model.sizes) icon.handPainted.emplace_back(size.pixels.size(), 0);
    icon.model = std::move(model);
    icon.picture = std::move(picture);
    return icon;
}

std::vector<std::uint8_t>* EditedIcon::hand(int side) {
    // Sizes and marks pair by index; a side found only past the shorter list has no marks and
    // gives null.
    for (std::size_t i = 0; i < model.sizes.size() && i < handPainted.size(); ++i)
        if (model.sizes[i].side == side) return &handPainted[i];
    return nullptr;
}

const std::vector<std::uint8_t>* EditedIcon::hand(int side) const {
    return const_cast<EditedIcon*>(this)->hand(side);
}

SizeEdit diffSize(const EditedIcon& icon, const IconSize& before, const IconSize& after,
                  HandMark mark) {
    SizeEdit edit{before.side, {}};
    const IconSize* size = icon.model.find(before.side);
    const std::vector<std::uint8_t>* hand = icon.hand(before.side);
    // Any mismatch gives an empty edit rather than a partial one; the hand vector must match
    // before's pixel count because its marks are recorded as handBefore.
    if (size == nullptr || hand == nullptr || !before.valid() || !after.valid() ||
        after.side != before.side || hand->size() != before.pixels.size())
        return edit;
    const std::uint8_t handAfter = mark == HandMark::Painted ? 1 : 0;
    for (std::size_t i = 0; i < before.pixels.size(); ++i) {
        // Only pixels whose colour or mask differ are recorded; a differing hand mark alone adds
        // no change here.
        if (before.pixels[i] == after.pixels[i] && before.mask[i] == after.mask[i]) continue;
        edit.changes.push_back({static_cast<std::uint32_t>(i), before.pixels[i], after.pixels[i],
                                before.mask[i], after.mask[i], (*hand)[i], handAfter});
    }
    return edit;
}

bool applyEdit(EditedIcon& icon, const SizeEdit& edit, EditDirection direction) {
    IconSize* size = icon.model.find(edit.side);
    std::vector<std::uint8_t>* hand = icon.hand(edit.side);
    if (size == nullptr || hand == nullptr || !size->valid() || hand->size() != size->pixels.size())
        return false;
    // Every index is checked before any pixel is written, so a bad edit leaves the size untouched.
    for (const PixelChange& c : edit.changes)
        if (c.index >= size->pixels.size()) return false;
    const bool forward = direction == EditDirection::Forward;
    for (const PixelChange& c : edit.changes) {
        size->pixels[c.index] = forward ? c.after : c.before;
        size->mask[c.index] = forward ? c.maskAfter : c.maskBefore;
        (*hand)[c.index] = forward ? c.handAfter : c.handBefore;
    }
    return true;
}

SizeEdit regenerateEdit(const EditedIcon& icon, int side, bool keepHand) {
    const IconSize* size = icon.model.find(side);
    const std::vector<std::uint8_t>* hand = icon.hand(side);
    if (icon.picture == nullptr || size == nullptr || hand == nullptr) return {side, {}};
    const int sides[] = {side};
    IconModel fresh = iconModelOf(*icon.picture, sides);
    // iconModelOf must give exactly one valid size for the one side; anything else yields an empty
    // edit.
    if (fresh.sizes.size() != 1 || !fresh.sizes[0].valid()) return {side, {}};
    IconSize after = fresh.sizes[0];
    if (!keepHand) {
        // Every pixel marked by hand changes its mark, whether or not its
        // colour changes.
        SizeEdit edit = diffSize(icon, *size, after, HandMark::Made);
        if (after.pixels.size() != hand->size()) return edit;
        std::vector<std::uint8_t> listed(hand->size(), 0);
        // Suppose a hand-painted pixel's fresh colour and mask equal its current ones. That pixel
        // is not in the diff, so the loop below adds a change with equal colours and masks that
        // only moves its mark from 1 to 0.
        for (const PixelChange& c : edit.changes) listed[c.index] = 1;
        for (std::size_t i = 0; i < hand->size(); ++i) {
            if ((*hand)[i] == 0 || listed[i] != 0) continue;
            edit.changes.push_back({static_cast<std::uint32_t>(i), size->pixels[i], size->pixels[i],
                                    size->mask[i], size->mask[i], 1, 0});
        }
        return edit;
    }
    // Copying the hand-painted pixels into the fresh size makes the diff skip them.
    for (std::size_t i = 0; i < after.pixels.size() && i < hand->size(); ++i) {
        if ((*hand)[i] == 0) continue;
        after.pixels[i] = size->pixels[i];
        after.mask[i] = size->mask[i];
    }
    // The hand-painted pixels are unchanged, so they keep their marks.
    return diffSize(icon, *size, after, HandMark::Made);
}

std::size_t handPaintedCount(const EditedIcon& icon, int side) {
    const std::vector<std::uint8_t>* hand = icon.hand(side);
    if (hand == nullptr) return 0;
    // Only marks equal to 1 are counted.
    return std::size_t(std::count(hand->begin(), hand->end(), std::uint8_t(1)));
}

std::optional<SizeEntry> newSizeEntry(const EditedIcon& icon, int side) {
    // Accepts sides from 1 to 256 that the icon lacks; side 0, or a 32 the icon already has, gives
    // none.
    if (side < kSmallestEditedSide || side > kLargestEditedSide || icon.model.find(side) != nullptr)
        return std::nullopt;
    SizeEntry entry;
    if (icon.picture != nullptr) {
        const int sides[] = {side};
        IconModel fresh = iconModelOf(*icon.picture, sides);
        if (fresh.sizes.size() == 1 && fresh.sizes[0].valid()) entry.size = fresh.sizes[0];
    }
    // Falls back to a transparent size when there is no picture or the remade size isn't valid.
    if (!entry.size.valid()) entry.size = IconSize::transparent(side);
    entry.hand.assign(entry.size.pixels.size(), 0);
    return entry;
}

bool insertSize(EditedIcon& icon, SizeEntry entry) {
    // The last check keeps the two parallel lists in step before inserting into both.
    if (!entry.size.valid() || entry.hand.size() != entry.size.pixels.size() ||
        icon.model.find(entry.size.side) != nullptr ||
        icon.handPainted.size() != icon.model.sizes.size())
        return false;
    // Stops at the first size with a larger side; sides 16 and 48 with a new 32 insert at index 1.
    std::size_t at = 0;
    while (at < icon.model.sizes.size() && icon.model.sizes[at].side < entry.size.side) ++at;
    const auto offset = static_cast<std::ptrdiff_t>(at);
    icon.model.sizes.insert(icon.model.sizes.begin() + offset, std::move(entry.size));
    icon.handPainted.insert(icon.handPainted.begin() + offset, std::move(entry.hand));
    return true;
}

std::optional<SizeEntry> removeSize(EditedIcon& icon, int side) {
    // A one-size icon never loses its size, and lists out of step are refused.
    if (icon.model.sizes.size() < 2 || icon.handPainted.size() != icon.model.sizes.size())
        return std::nullopt;
    for (std::size_t i = 0; i < icon.model.sizes.size(); ++i) {
        if (icon.model.sizes[i].side != side) continue;
        const auto offset = static_cast<std::ptrdiff_t>(i);
        // The size and its marks leave together, so insertSize can put the entry back.
        SizeEntry entry{std::move(icon.model.sizes[i]), std::move(icon.handPainted[i])};
        icon.model.sizes.erase(icon.model.sizes.begin() + offset);
        icon.handPainted.erase(icon.handPainted.begin() + offset);
        return entry;
    }
    return std::nullopt;
}

SizeEdit replaceEdit(const EditedIcon& icon, const IconSize& made) {
    const IconSize* size = icon.model.find(made.side);
    if (size == nullptr) return {made.side, {}};
    // Only pixels that differ from the current size get the Painted mark; equal pixels keep their
    // marks.
    return diffSize(icon, *size, made, HandMark::Painted);
}

}  // namespace pexor
