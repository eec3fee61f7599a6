/*
 * Edits a rectangle of one icon size, either in place or through floating pixels. A selection is
 * lifted into a FloatingPixels copy and can be moved by whole pixels while the size stays
 * unchanged. putDown then clears the rectangle the pixels came from and draws the block at its new
 * place. Every rectangle is clipped to the size, and a block pixel of alpha 0 leaves what lies
 * beneath it.
 */
#include "icon/pixel_selection.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace pexor {

PixelRect rectBetween(int x0, int y0, int x1, int y1, int side) {
    // The corners may come in any order: (5,2) and (1,4) give x 1, y 2, width 5, height 3.
    const PixelRect whole{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1,
                          std::abs(y1 - y0) + 1};
    return clippedTo(whole, side);
}

PixelRect clippedTo(PixelRect rect, int side) {
    if (rect.empty() || side <= 0) return {};
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    // For x -2 and width 5 on a side of 4, left is 0 and right is 3, so the width becomes 3.
    const int right = std::min(rect.x + rect.width, side);
    const int bottom = std::min(rect.y + rect.height, side);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

PixelPatch copyBlock(const IconSize& size, PixelRect rect) {
    rect = clippedTo(rect, size.side);
    PixelPatch block{rect.width, rect.height, {}};
    if (rect.empty()) return {};
    block.pixels.reserve(std::size_t(rect.width) * std::size_t(rect.height));
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            block.pixels.push_back(size.maskAt(x, y) != 0 ? 0 : size.at(x, y));
    return block;
}

void clearRect(IconSize& size, PixelRect rect) {
    rect = clippedTo(rect, size.side);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            size.at(x, y) = 0;
            // The mask is set as well as the colour because a 24-bit entry reads only the mask.
            size.maskAt(x, y) = 1;
        }
    }
}

void placeBlock(IconSize& size, const PixelPatch& block, int x, int y) {
    const PixelRect onSize = clippedTo({x, y, block.width, block.height}, size.side);
    for (int py = onSize.y; py < onSize.y + onSize.height; ++py) {
        for (int px = onSize.x; px < onSize.x + onSize.width; ++px) {
            // px - x maps a size pixel back into the block, and the clipping above keeps it inside
            // the block.
            const std::uint32_t colour = block.at(px - x, py - y);
            if ((colour >> 24) == 0) continue;
            size.at(px, py) = colour;
            // The mask is cleared so that the placed pixel also shows in a 24-bit entry.
            size.maskAt(px, py) = 0;
        }
    }
}

namespace {

// A block of `width` x `height` whose pixel (x, y) is `source(x, y)`.
template <class Source>
PixelPatch blockOf(int width, int height, Source source) {
    PixelPatch block{width, height, {}};
    block.pixels.reserve(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) block.pixels.push_back(source(x, y));
    return block;
}

}  // namespace

PixelPatch flippedHorizontally(const PixelPatch& b) {
    return blockOf(b.width, b.height, [&](int x, int y) { return b.at(b.width - 1 - x, y); });
}

PixelPatch flippedVertically(const PixelPatch& b) {
    return blockOf(b.width, b.height, [&](int x, int y) { return b.at(x, b.height - 1 - y); });
}

PixelPatch rotatedRight(const PixelPatch& b) {
    // The output is height wide. For a block 3 wide and 2 high, output (0,0) takes input (0,1),
    // the block's bottom-left pixel, as a clockwise turn requires.
    return blockOf(b.height, b.width, [&](int x, int y) { return b.at(y, b.height - 1 - x); });
}

PixelPatch rotatedLeft(const PixelPatch& b) {
    // Output (0,0) takes input (width-1, 0), the top-right pixel, as an anticlockwise turn
    // requires.
    return blockOf(b.height, b.width, [&](int x, int y) { return b.at(b.width - 1 - y, x); });
}

IconSize withFloating(const IconSize& size, const FloatingPixels& floating) {
    IconSize result = size;
    // The clear comes first so that a block moved only a little still lands over its own origin.
    // The empty rectangle of pasted pixels clears nothing.
    clearRect(result, floating.from);
    placeBlock(result, floating.block, floating.x, floating.y);
    return result;
}

void liftSelection(PixelSelection& selection, const IconSize& size) {
    // The call does nothing when the pixels already float, so repeated moves keep the first lift
    // rather than lifting pixels again. It also does nothing for a selection made on another side.
    if (selection.floating || !selection.active() || selection.side != size.side) return;
    selection.rect = clippedTo(selection.rect, size.side);
    // The block starts where it was taken from, at the clipped rectangle's corner.
    selection.floating = FloatingPixels{copyBlock(size, selection.rect), selection.rect.x,
                                        selection.rect.y, selection.rect};
}

void moveSelection(PixelSelection& selection, const IconSize& size, int dx, int dy) {
    liftSelection(selection, size);
    if (!selection.floating) return;
    selection.floating->x += dx;
    selection.floating->y += dy;
    // The selection rectangle follows the block and may lie partly off the size.
    selection.rect.x = selection.floating->x;
    selection.rect.y = selection.floating->y;
}

bool putDown(PixelSelection& selection, IconSize& size) {
    // Pixels floating over another side are not put down and stay floating.
    if (!selection.floating || selection.side != size.side) return false;
    size = withFloating(size, *selection.floating);
    selection.floating.reset();
    return true;
}

PixelPatch turned(const PixelPatch& block, Turn turn) {
    switch (turn) {
        case Turn::FlipHorizontal:
            return flippedHorizontally(block);
        case Turn::FlipVertical:
            return flippedVertically(block);
        case Turn::RotateLeft:
            return rotatedLeft(block);
        case Turn::RotateRight:
            return rotatedRight(block);
    }
    return block;
}

PixelRect turnInPlace(IconSize& size, PixelRect rect, Turn turn) {
    rect = clippedTo(rect, size.side);
    if (rect.empty()) return {};
    const PixelPatch block = turned(copyBlock(size, rect), turn);
    clearRect(size, rect);
    // The turned block is centred on the old rectangle. Turning a 4x2 block at (0,0) gives a 2x4
    // block at x 1, y -1, whose top row falls off the size.
    const int x = rect.x + (rect.width - block.width) / 2;
    const int y = rect.y + (rect.height - block.height) / 2;
    placeBlock(size, block, x, y);
    // The result is clipped, so that part of the turned block lost off the size isn't reported.
    return clippedTo({x, y, block.width, block.height}, size.side);
}

}  // namespace pexor
