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

// What a picture may be to make an icon: one made from damaged data is
// refused unless `allowDamage` (pexor-ico's --allow-truncated); it is turned
// upright unless `keepOrientation` (--keep-orientation); its colours are
// turned into sRGB as its file describes them unless `keepColours`
// (--keep-colours).
struct PictureUse {
    bool allowDamage = false;
    bool keepOrientation = false;
    bool keepColours = false;
};

// A decoded picture made ready to be scaled as `use` says, or why it can't
// be: a picture made from damaged data is refused with its damage as the
// fault. A ready picture keeps its damage, for a caller that allows it to
// warn, and a colour description that couldn't be used (its `unusable`
// says why; srgbPicture), for one that warns of that.
PictureResult iconPictureOf(std::shared_ptr<const Picture> decoded, PictureUse use = {});
// Decodes `bytes` for icons of `sides` (iconDecodeHint) and makes the
// picture ready as `use` says; or the decoder's fault.
PictureResult iconPictureOf(std::span<const std::uint8_t> bytes, std::span<const int> sides,
                            PictureUse use = {});

// The hint pictures for icons of `sides` are decoded with, as `use` makes
// them ready: modernDecodeHint, with a CMYK picture kept for its profile
// unless the colours are kept.
DecodeHint iconDecodeHint(std::span<const int> sides, PictureUse use);

// The sizes of `sides` from an upright picture (squareImages), in that
// order; no sizes when a side is outside 1 to kLargestScaledSide.
IconModel iconModelOf(const Picture& picture, std::span<const int> sides,
                      const ScaleOptions& scale = {});

// One size from a picture made for it by hand (the editor's import):
// decoded for that side alone, made ready as the window makes a picture
// (damage refused, turned upright) and scaled only where its size differs;
// or the fault when the bytes give no picture or no square.
Result<IconSize> handMadeSize(std::span<const std::uint8_t> bytes, int side,
                              const ScaleOptions& scale = {});

}  // namespace pexor
