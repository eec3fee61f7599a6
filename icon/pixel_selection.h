#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "icon/icon_model.h"

namespace pexor {

// A rectangle of pixels of a size, counted from its top-left; empty when
// either side is 0 or less.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int px, int py) const {
        return !empty() && px >= x && py >= y && px < x + width && py < y + height;
    }
    bool operator==(const PixelRect&) const = default;
};

// The rectangle with these two corners (both included), held to a size of
// `side`.
PixelRect rectBetween(int x0, int y0, int x1, int y1, int side);
// The part of `rect` that lies on a size of `side`.
PixelRect clippedTo(PixelRect rect, int side);

// A block of pixels taken off a size: 0xAARRGGBB straight alpha, row by
// row; a pixel of alpha 0 is transparent.
struct PixelPatch {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
    bool operator==(const PixelPatch&) const = default;
};

// The pixels of `rect` (held to the size); a masked pixel comes as 0.
PixelPatch copyBlock(const IconSize& size, PixelRect rect);
// Makes the pixels of `rect` transparent (0, mask set).
void clearRect(IconSize& size, PixelRect rect);
// Puts the block with its top-left at (x, y): each pixel of alpha 0 leaves
// the one under it, any other takes its place; what falls off the size is
// lost.
void placeBlock(IconSize& size, const PixelPatch& block, int x, int y);

PixelPatch flippedHorizontally(const PixelPatch& block);
PixelPatch flippedVertically(const PixelPatch& block);
// A quarter turn clockwise (right) or anticlockwise (left): width and
// height swap.
PixelPatch rotatedRight(const PixelPatch& block);
PixelPatch rotatedLeft(const PixelPatch& block);

// Pixels lifted off the size or pasted, floating over it until they are
// put down: the block, where its top-left lies (it may lie off the size),
// and the rectangle they were lifted from, which is left transparent (empty
// for pasted pixels). The size itself is unchanged until they are put down.
struct FloatingPixels {
    PixelPatch block;
    int x = 0;
    int y = 0;
    PixelRect from;
};

// The selection of the size being edited: a rectangle of the size of
// `side`, or the floating pixels, whose rectangle it then is.
struct PixelSelection {
    int side = 0;
    PixelRect rect;
    std::optional<FloatingPixels> floating;
    bool active() const { return side > 0 && !rect.empty(); }
};

// The size as it is once the floating pixels are put down: their rectangle
// of origin transparent, the block over it at its place.
IconSize withFloating(const IconSize& size, const FloatingPixels& floating);

// Lifts the selected pixels into floating ones (nothing when they already
// float or nothing is selected).
void liftSelection(PixelSelection& selection, const IconSize& size);
// Moves the floating pixels (lifting them first) by whole pixels.
void moveSelection(PixelSelection& selection, const IconSize& size, int dx, int dy);
// Puts the floating pixels down on `size`; false when none float.
bool putDown(PixelSelection& selection, IconSize& size);

// The four quarter-turn changes of a block.
enum class Turn { FlipHorizontal, FlipVertical, RotateLeft, RotateRight };
PixelPatch turned(const PixelPatch& block, Turn turn);
// Turns the pixels of `rect` on the size where they are, about the
// rectangle's centre; a turned rectangle that is not square lies across
// the pixels beside it, which its transparent pixels leave as they were.
// Gives the rectangle they then cover, held to the size.
PixelRect turnInPlace(IconSize& size, PixelRect rect, Turn turn);

}  // namespace pexor
