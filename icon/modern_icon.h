#pragma once

#include <array>
#include <span>

#include "base/bytes.h"
#include "icon/ico_writer.h"
#include "icon/icon_model.h"
#include "icon/window_formats.h"
#include "picture/picture.h"
#include "scale/scale_filter.h"

namespace pexor {

// The sides an icon of today has by default, smallest first: the window's
// multi-size format.
inline constexpr std::array<int, 7> kModernSides = kMultiSizes;

// How to decode a picture once for all of `sides`: for the largest, drawn
// whole inside a square with its aspect kept, with alpha wherever the file
// has it (a GIF's transparent colour and a 32-bit BMP's alpha included).
DecodeHint modernDecodeHint(std::span<const int> sides);

// An icon of `sides` in that order from a decoded picture (squareImages),
// written with the modern options: 32-bit entries with their AND mask, a
// side of 256 as a PNG entry. A fault says why there is none (a side outside
// 1 to 256, no sides, a picture that could not be scaled).
Result<ByteBuffer> modernIcon(const Picture& picture, std::span<const int> sides,
                              const ScaleOptions& scale = {});

// The model with each size's mask where its alpha is 0: the mask of
// pexor-ico's icons.
IconModel withAlphaMasks(IconModel model);

// The icon file of a model as pexor-ico writes it by default (the model
// with its alpha masks, written with the modern options: 32-bit entries, a
// side of 256 as a PNG entry), or the writer's fault.
Result<ByteBuffer> modernIcon(const IconModel& model);

}  // namespace pexor
