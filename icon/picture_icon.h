#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "icon/icon_model.h"
#include "picture/picture.h"
#include "scale/scale_filter.h"

namespace pexor {

// How a picture becomes the sizes of an icon of today, the one way the
// window's multi-size format and pexor-ico share: decoded once for the
// largest side, turned upright, centred on a square and scaled into each
// side.

// The picture turned upright as its orientation says, unless `keep`; the
// same picture, not a copy, when it stands upright already or is kept.
std::shared_ptr<const Picture> orientedPicture(std::shared_ptr<const Picture> picture, bool keep);

// Decodes `bytes` for icons of `sides` (modernDecodeHint), refuses a damaged
// picture and turns it upright: a picture ready to be scaled, or why there is
// none, a fault of the decoder or the damage of a picture made from damaged
// data, which an icon refuses by default.
PictureResult iconPictureOf(std::span<const std::uint8_t> bytes, std::span<const int> sides);

// The sizes of `sides` from an upright picture (squareImages), in that
// order; no sizes when a side is outside 1 to kLargestSquareSide.
IconModel iconModelOf(const Picture& picture, std::span<const int> sides,
                      const ScaleOptions& scale = {});

// One size from a picture made for it by hand (pexor-ico's --size-file):
// decoded for that side alone and scaled only where its size differs; or the
// fault when the bytes give no picture or no square.
Result<IconSize> handMadeSize(std::span<const std::uint8_t> bytes, int side,
                              const ScaleOptions& scale = {});

}  // namespace pexor
