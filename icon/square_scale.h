#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "icon/scale_filter.h"
#include "runtime/picture/picture.h"

namespace pexor {

// Square images of a picture, one per side (each from 1 to 256), for icons
// of today's sizes. The picture is centred on a transparent square as large
// as its longer side (never squashed) and each image is the area average of
// that square: every target pixel is the mean over the part of the picture
// it covers, fractional coverage included, taken in linear light with alpha
// premultiplied, so that a soft edge keeps its colour and shows no dark
// fringe. A picture a decoder made smaller for a hint stands for its stated
// size: each of its pixels covers the span it stood for.
//
// One pass over the picture serves all sides: when the picture has more
// pixels than a grid whose side is a multiple of every side asked for (768
// for 16, 24, 32, 48, 64, 128 and 256), it is averaged onto that grid once
// and each side is averaged from the grid, which gives the same area average
// where the side divides the grid. Pixels come out 0xAARRGGBB, straight
// alpha, rows top-down; a pixel of alpha 0 is 0.
std::vector<std::vector<std::uint32_t>> squareImages(const Picture& picture,
                                                     std::span<const int> sides,
                                                     const ScaleOptions& scale = {});

// The sRGB transfer function and its inverse, on 0..1.
float srgbToLinear(float encoded);
float linearToSrgb(float linear);

}  // namespace pexor
