#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "picture/picture.h"
#include "scale/scale_filter.h"

namespace pexor {

// The largest side a square image is made at for a size that can be asked
// for (--sizes, --size-file): an Apple icon's 512@2x entry. An ICO entry
// stops at 256 (kLargestIcoSide); other outputs go on to this.
inline constexpr int kLargestSquareSide = 1024;
// The largest side the scaler makes: a Microsoft Store large tile at scale
// 400 (1240), the one fixed size of an output past kLargestSquareSide.
inline constexpr int kLargestScaledSide = 1240;

// Square images of a picture, one per side (each from 1 to
// kLargestScaledSide), for icons of today's sizes. The picture is centred on a transparent square,
// never squashed: its longer side spans the square and its shorter side a band of a whole number of
// pixels (the nearest to the picture's proportion, at least one), with margins that differ by at
// most one pixel, so that no edge row is half transparent.
//
// A side that is a whole multiple of a full-size picture's longer side
// copies each pixel as a block (once: the picture unchanged); so does every
// side with ScaleFilter::Nearest. Any other side is resampled with the
// filter on premultiplied colour (sRGB values, or linear light when asked),
// clamped to what a pixel can hold. A large picture is first averaged over
// blocks down to a few times the side (kSourcePixelsPerTarget), a step that
// barely changes the result but keeps the filter's cost small. A picture a
// decoder made smaller for a hint stands for its stated size.
//
// With ScaleOptions::padding, each square is the image of its inner side
// (paddedSide) centred on a transparent square of the side.
//
// Pixels come out 0xAARRGGBB, straight alpha, rows top-down; a pixel of alpha
// 0 is 0, except where the picture is copied unchanged.
std::vector<std::vector<std::uint32_t>> squareImages(const Picture& picture,
                                                     std::span<const int> sides,
                                                     const ScaleOptions& scale = {});

// The side of a square's inner part, inside a margin of `padding` (a share
// of the side) on each edge, rounded to whole pixels and at least 1.
int paddedSide(int side, double padding);

// Where a picture of `width` x `height` lies on a square of `side`: its
// longer side spans the square, its shorter one a band of whole pixels.
struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
Placement placeOnSquare(int width, int height, int side);

}  // namespace pexor
