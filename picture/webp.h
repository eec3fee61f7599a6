#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"

namespace pexor {

// Bytes that start with a RIFF header of form type "WEBP": "RIFF", a size,
// "WEBP".
bool sniffWebp(std::span<const std::uint8_t> bytes);

// A WebP file, lossy or lossless, decoded by libwebp into straight alpha
// (kept whenever the file has alpha, as for PNG, and said in
// hasTransparency). A hint that lets the picture shrink has libwebp scale
// while it decodes (its area-averaging rescaler), so the picture never
// exists at full size; it then states its full size and a span of the
// reduction factor. An animated file shows its first frame on the canvas,
// composited as libwebpdemux does, shrunk afterwards. A file cut short shows
// the rows decoded and says where it stopped in the picture's damage, or is
// refused when no row decoded.
PictureResult decodeWebp(std::span<const std::uint8_t> bytes, DecodeHint hint = {});

}  // namespace pexor
